/*
 * Gives the skin reader two sources of files: MemoryFiles keeps named byte buffers found through a
 * lower-cased key with forward slashes, and DiskFiles reads the file system. Both readFile methods
 * refuse a file larger than the limit, and both findFiles methods list the bare names of files
 * lying directly in a folder whose names end with the extension, compared without case.
 */
#include "sabrith/skin/skin_services.h"

#include "common/byte_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

namespace sabrith {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty ending matches every name.
bool endsWithNoCase(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           lowerCase(name.substr(name.size() - ending.size())) == lowerCase(ending);
}

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

std::string MemoryFiles::keyOf(const std::string& path) {
    // "Skins\A.BMP" and "skins/a.bmp" map to the same key.
    return lowerCase(withSlashes(path));
}

void MemoryFiles::add(const std::string& path, std::vector<uint8_t> bytes) {
    const std::string key = keyOf(path);
    const auto found = index_.find(key);
    if (found != index_.end()) {
        // Adding under an existing key replaces the bytes but keeps the first spelling of the path
        // and its place in files_.
        files_[found->second].second = std::move(bytes);
        return;
    }
    index_[key] = files_.size();
    files_.emplace_back(path, std::move(bytes));
}

void MemoryFiles::add(const std::string& path, std::string_view text) {
    add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::optional<std::vector<uint8_t>> MemoryFiles::readFile(const std::string& path, uint64_t limit) {
    const auto found = index_.find(keyOf(path));
    // A file exactly at the limit is still read; the bytes are copied out, so the caller cannot
    // change the stored file.
    if (found == index_.end() || files_[found->second].second.size() > limit) return std::nullopt;
    return files_[found->second].second;
}

std::vector<std::string> MemoryFiles::findFiles(const std::string& folder,
                                                const std::string& extension) {
    ++searches;
    std::string prefix = keyOf(folder);
    // An empty folder stays an empty prefix, so only files with no folder in their path are
    // listed.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files_) {
        const std::string key = keyOf(path);
        // A key no longer than the prefix is the folder itself and is skipped.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        // The name is cut from the path as it was added, so its case is kept; a '/' left in it
        // means a subfolder, which is not listed.
        const std::string name = withSlashes(path).substr(prefix.size());
        if (name.find('/') == std::string::npos && endsWithNoCase(name, extension))
            names.push_back(name);
    }
    return names;
}

std::optional<std::vector<uint8_t>> DiskFiles::readFile(const std::string& path, uint64_t limit) {
#ifdef _WIN32
    jk::FileSource file(path);
#else
    jk::FileSource file(withSlashes(path));
#endif
    // The size is held to the limit before anything is allocated (nor cut to
    // 32 bits, where 4 GiB and a skin's text would read as the text alone).
    if (!file.isOpen() || file.size() > limit) return std::nullopt;
    // Within the limit the memory can still be missing in a 32-bit player:
    // the file is then as unreadable as a missing one.
    try {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(file.size()));
        // An empty file needs no read; a read that fails makes the whole file unreadable.
        if (!bytes.empty() && !file.read(bytes.data(), bytes.size())) return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::vector<std::string> DiskFiles::findFiles(const std::string& folder,
                                              const std::string& extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
#ifdef _WIN32
    const fs::path where(folder);
#else
    const fs::path where(withSlashes(folder));
#endif
    // Any error, such as a missing folder, ends the listing with the names found so far, in the
    // order the directory gives them.
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Folders and other entries that are not regular files are left out, even when their names
        // end with the extension.
        if (endsWithNoCase(name, extension) && it->is_regular_file(error)) names.push_back(name);
    }
    return names;
}

} // namespace sabrith
