/*
 * Reads a file's ID3v2.3 tag into SongTags through Id3Reader, giving it fread and fseek callbacks.
 * readTags walks the frames one at a time, and store files each one by its id or kind, optionally
 * copying a JPEG picture into cover. A file that cannot be opened, or whose tag header fails or
 * has another version, gets its path as artist and a marker title. Errors other than the end of
 * the tag go to the errors stream.
 */
#include "kalvo/song_tags.h"
#include "common/file_open.h"

#include <cstring>

namespace kalvo {

namespace {

// The steps that an error report names.
enum { stepOpen = 534, stepHeader = 536, stepFrame = 554 };

int readFromFile(void* user, uint8_t* buffer, uint32_t length) {
    // Answers 1 only when every requested byte was read.
    return std::fread(buffer, 1, length, static_cast<std::FILE*>(user)) == length ? 1 : 0;
}

int skipInFile(void* user, uint32_t length) {
    return std::fseek(static_cast<std::FILE*>(user), long(length), SEEK_CUR) == 0 ? 1 : 0;
}

void report(std::FILE* errors, int code, int step) {
    // Reaching the end of the tag is the normal finish of the frame loop, so it is not reported.
    if (errors && code != id3EndOfTag) std::fprintf(errors, "ID3: error %d line %d\n", code, step);
}

// Two lowercase digits per byte, e.g. 0xA5 gives "a5".
std::string hexDigits(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

void store(const Id3Frame& f, SongTags& tags, std::vector<uint8_t>* cover) {
    static const struct {
        const char* id;
        std::string SongTags::*field;
    } fields[] = {
        {"TIT2", &SongTags::title},         {"TPE1", &SongTags::artist},
        {"TALB", &SongTags::album},         {"TSER", &SongTags::series},
        {"TSIZ", &SongTags::size},          {"TCOP", &SongTags::copyright},
        {"TPUB", &SongTags::publisher},     {"TLEN", &SongTags::length},
        {"TFLT", &SongTags::fileType},      {"WCOM", &SongTags::commercialAddress},
        {"WOAR", &SongTags::artistAddress}, {"WOAF", &SongTags::fileAddress},
    };
    const char* id = f.header.id;
    // The first id that matches wins, and its decoded text replaces the field.
    for (const auto& e : fields) {
        if (std::strcmp(id, e.id) == 0) {
            tags.*e.field = f.text;
            return;
        }
    }
    if (std::strcmp(id, "COMM") == 0) {
        const char* p = reinterpret_cast<const char*>(f.body.data());
        // The comment is the raw body up to its first NUL or its end, not the reader's decoded
        // text.
        tags.comment.assign(p, strnlen(p, f.body.size()));
    } else if (f.kind == Id3Kind::userText) {
        if (f.description == blurbDescription) tags.blurb = f.text;
    } else if (f.kind == Id3Kind::fileId) {
        if (f.hasIdentifier) tags.songId = hexDigits(f.identifier, sizeof f.identifier);
    } else if (f.kind == Id3Kind::picture) {
        // The MIME type is kept for any picture, but only JPEG data is copied, from dataOffset for
        // dataLength bytes.
        tags.pictureMimeType = f.mimeType;
        if (cover && f.mimeType == "image/jpeg")
            cover->assign(f.body.begin() + f.dataOffset,
                          f.body.begin() + f.dataOffset + f.dataLength);
    }
}

} // namespace

void readTags(const std::string& path, SongTags& tags, std::vector<uint8_t>* cover,
              WideToAnsiFn toAnsi, std::FILE* errors) {
    // Everything is reset so no field survives from an earlier song.
    tags = SongTags();
    tags.fileName = path;
    std::FILE* file = jk::openFileToRead(path.c_str());
    if (!file) {
        tags.artist = path;
        tags.title = titleFileMissing;
        return;
    }
    Id3Reader reader;
    Id3Header header;
    int rc = reader.open(readFromFile, skipInFile, file, toAnsi);
    if (rc) {
        report(errors, rc, stepOpen);
    } else if ((rc = reader.readHeader(&header)) != 0 || header.version != 0x0300) {
        if (rc) report(errors, rc, stepHeader);
        tags.artist = path;
        tags.title = titleNotValid;
    } else {
        Id3Frame frame;
        // The loop stops on the first nonzero code from either call, and that code is what gets
        // reported.
        while ((rc = reader.nextFrame(nullptr)) == 0 && (rc = reader.readFrame(&frame)) == 0)
            store(frame, tags, cover);
        report(errors, rc, stepFrame);
    }
    std::fclose(file);
}

std::string songTitle(const SongTags& tags) {
    return tags.artist + "-" + tags.title;
}

} // namespace kalvo
