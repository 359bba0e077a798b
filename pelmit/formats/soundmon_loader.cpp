// SoundMon files: recognition, the title, and loading the instruments, steps,
// patterns, synth tables and samples into the player and the Mixer.
#include "pelmit/formats/soundmon_player.h"
#include "common/file_open.h"

#include "pelmit/formats/structure_reader.h"
#include "pelmit/mixer/mixer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pelmit {

namespace {

// Compared with the tag field once readRecord has filled the header through headerFields; the
// version character is the byte after it.
constexpr uint16_t versionTag = 0x562E; // "V."
// A first byte of this value marks a 32-byte instrument record as a synth record instead of a
// sample record.
constexpr uint8_t synthMarker = 0xFF;
// Instrument records start here; load seeks back to it because recognise has already read through
// every instrument.
constexpr long headerSize = 32;

#pragma pack(push, 1)
struct HeaderRecord {
    char title[26];
    uint16_t tag;
    uint8_t version;
    uint8_t tableCount;
    uint16_t stepCount;
};

struct SampleRecord {
    char name[24];
    uint16_t length;     // words
    uint16_t loopStart;  // bytes
    uint16_t loopLength; // words
    uint16_t volume;
};

// The 2.0 layout ("V.2").
struct SynthRecord20 {
    uint8_t marker, waveTable;
    uint16_t waveLength;
    uint8_t adsrControl, adsrTable;
    uint16_t adsrLength;
    uint8_t adsrSpeed, lfoControl, lfoTable, lfoDepth;
    uint16_t lfoLength, lfoDelay;
    uint8_t lfoSpeed, egControl, egTable, egOffset;
    uint16_t egLength, egDelay;
    uint8_t egSpeed, volume, unused[6];
};

// The 2.2 layout ("V.3").
struct SynthRecord22 {
    uint8_t marker, waveTable;
    uint16_t waveLength;
    uint8_t adsrControl, adsrTable;
    uint16_t adsrLength;
    uint8_t adsrSpeed, lfoControl, lfoTable, lfoDepth;
    uint16_t lfoLength;
    uint8_t lfoDelay, lfoSpeed, egControl, egTable;
    uint16_t egLength;
    uint8_t egDelay, egSpeed, fxControl, fxSpeed, fxDelay, modControl, modTable, modSpeed, modDelay,
        volume;
    uint16_t modLength;
};
#pragma pack(pop)

static_assert(sizeof(HeaderRecord) == 32 && sizeof(SampleRecord) == 32);
static_assert(sizeof(SynthRecord20) == 32 && sizeof(SynthRecord22) == 32);

// Field layouts handed to readRecord, one per packed record; each must stay in step with its
// struct whenever a field changes.
constexpr int32_t headerFields[] = {FieldByte, 26, FieldBe16, FieldByte, 2, FieldBe16, 0};
constexpr int32_t sampleFields[] = {FieldByte, 24, FieldBe16, 4, 0};
constexpr int32_t synth20Fields[] = {FieldByte, 2, FieldBe16, FieldByte, 2,         FieldBe16,
                                     FieldByte, 4, FieldBe16, 2,         FieldByte, 4,
                                     FieldBe16, 2, FieldByte, 8,         0};
constexpr int32_t synth22Fields[] = {FieldByte, 2,  FieldBe16, FieldByte, 2, FieldBe16,
                                     FieldByte, 4,  FieldBe16, FieldByte, 4, FieldBe16,
                                     FieldByte, 10, FieldBe16, 0};

// Reads one byte and steps back, so the following readRecord starts at the same place; at end of
// file it returns EOF without seeking.
int peekByte(std::FILE* f) {
    int c = std::fgetc(f);
    if (c != EOF) std::fseek(f, -1, SEEK_CUR);
    return c;
}

// The header and every instrument record as recognition checks them. Fills
// the header on success.
bool recognise(std::FILE* f, HeaderRecord& header) {
    // Seeking to 0 first lets recognition run whatever the stream's position.
    if (std::fseek(f, 0, SEEK_SET) != 0 || !readRecord(header, headerFields, f)) return false;
    if (header.tag != versionTag || header.version > '3') return false;
    // Versions below '2' have no tables, so a count of 0 makes every synth record fail the
    // wave-table test below.
    const uint32_t count = header.version < '2' ? 0 : header.tableCount;
    for (int i = 0; i < soundMonInstrumentCount; ++i) {
        if (peekByte(f) == synthMarker) {
            // Every synth record is checked in the 2.0 layout, whatever the version.
            SynthRecord20 s;
            if (!readRecord(s, synth20Fields, f)) return false;
            // Bytes are tested by their 2.0 offsets: 1 wave table, 4/5 ADSR control and table,
            // 9/10 LFO control and table, 17/18 EG control and table; a table is tested only when
            // its control byte is non-zero.
            const auto* b = reinterpret_cast<const uint8_t*>(&s);
            if (b[0] != synthMarker || b[1] >= count) return false;
            if ((b[4] && b[5] >= count) || (b[9] && b[10] >= count) || (b[17] && b[18] >= count))
                return false;
        } else {
            SampleRecord s;
            if (!readRecord(s, sampleFields, f)) return false;
            // The loop end in bytes may pass the sample's byte length by at most 2, unless the
            // loop is one word: length 100 words (200 bytes), loopStart 190, loopLength 6 gives
            // 202 and passes, loopLength 7 gives 204 and fails.
            if (s.loopStart + 2u * s.loopLength > 2u * s.length + 2 && s.loopLength != 1)
                return false;
        }
    }
    return true;
}

// Table numbers the tables do not have (unchecked fields of 2.2 records, or
// fields of switched-off sequences) are taken as table 0.
uint8_t tableNumber(uint8_t table, uint32_t count) {
    // With 3 tables, table 5 becomes 0.
    return table < count ? table : uint8_t(0);
}

// The fields both synth layouts share; byte fields widen with zeros.
template <class Record>
void takeCommonFields(const Record& s, uint32_t tableCount, SoundMonInstrument& in) {
    in.waveTable = tableNumber(s.waveTable, tableCount);
    // The stored length is doubled: 40 gives 80.
    in.waveLength = 2u * s.waveLength;
    in.adsrControl = s.adsrControl;
    in.adsrTable = tableNumber(s.adsrTable, tableCount);
    in.adsrLength = s.adsrLength;
    in.adsrSpeed = s.adsrSpeed;
    in.lfoControl = s.lfoControl;
    in.lfoTable = tableNumber(s.lfoTable, tableCount);
    in.lfoDepth = s.lfoDepth;
    in.lfoLength = s.lfoLength;
    in.lfoDelay = s.lfoDelay;
    in.lfoSpeed = s.lfoSpeed;
    in.egControl = s.egControl;
    in.egTable = tableNumber(s.egTable, tableCount);
    in.egLength = s.egLength;
    in.egDelay = s.egDelay;
    in.egSpeed = s.egSpeed;
    in.volume = s.volume;
}

} // namespace

// The name argument is not used; the header is read only to decide, and the stream is left past
// the instrument records.
int identifySoundMon(std::FILE* stream, const char*) {
    HeaderRecord header;
    return stream && recognise(stream, header) ? 1 : 0;
}

void readSoundMonTitle(const char* path, char* title, size_t size) {
    if (!title || size == 0) return;
    // 27 zeroed bytes keep the 26 title bytes terminated; a short or unopenable file gives an
    // empty title.
    char text[27] = {};
    if (std::FILE* f = jk::openFileToRead(path)) {
        if (std::fread(text, 1, 26, f) != 26) text[0] = '\0';
        std::fclose(f);
    }
    std::snprintf(title, size, "%s", text);
}

FormatPlayer* SoundMonPlayer::create() {
    // Returns null rather than throwing when allocation fails.
    return new (std::nothrow) SoundMonPlayer;
}

SoundMonPlayer::~SoundMonPlayer() {
    releaseSong();
}

// Setting voiceSet to null after release means a second call releases no voices again.
void SoundMonPlayer::releaseSong() {
    steps.reset();
    rows.reset();
    synthTables.reset();
    pristineSynthTables.reset();
    if (voiceSet) mixer.releaseVoices(voiceSet);
    voiceSet = nullptr;
}

void SoundMonPlayer::songTitle(char* buffer, size_t size) {
    if (buffer && size) std::snprintf(buffer, size, "%s", title);
}

int SoundMonPlayer::loadSong(const char* path) {
    // Releasing first means nothing from an earlier song survives, even if this load fails before
    // reaching the voices or tables.
    releaseSong();
    std::FILE* f = jk::openFileToRead(path);
    if (!f) return 0;
    const int loaded = load(f);
    std::fclose(f);
    if (!loaded) {
        // Undoes whatever a partial load built, such as allocated voices or steps.
        releaseSong();
        return 0;
    }
    measure();
    return 1;
}

int SoundMonPlayer::load(std::FILE* f) {
    // The same tests as recognition: a MOD with "V." in a sample name is not ours.
    HeaderRecord header;
    if (!recognise(f, header)) return 0;
    std::memcpy(title, header.title, sizeof header.title);
    title[26] = '\0';
    synthTableCount = header.version < '2' ? 0 : header.tableCount;
    // Version '2' reads synth records in the 2.0 layout and every other version in the 2.2 layout;
    // below '2' recognition has already refused any synth record.
    synthVariant = header.version == '2' ? 1 : 2;
    stepTotal = header.stepCount;
    // Without steps nothing could ever end the song.
    if (stepTotal == 0) return 0;

    mixer.enableBoost();
    // Voices come before any data, since each loadSample call below needs the voice set.
    voiceSet = mixer.allocateVoices(soundMonVoiceCount);
    if (!voiceSet) return 0;

    std::fseek(f, headerSize, SEEK_SET);
    for (SoundMonInstrument& in : instruments) readInstrument(f, in);

    // Four entries per step, each of 4 bytes: a 16-bit pattern number and two signed transpose
    // bytes.
    steps.reset(new (std::nothrow) SoundMonStep[stepTotal * 4]);
    if (!steps) return 0;
    patternTotal = 0;
    for (uint32_t i = 0; i < stepTotal * 4; ++i) {
        SoundMonStep& s = steps[i];
        const uint16_t number = readBe16(f);
        s.soundTranspose = int8_t(std::fgetc(f));
        s.noteTranspose = int8_t(std::fgetc(f));
        // Patterns count from 1; a 0, or a step table cut short, names no pattern.
        if (std::feof(f) || number == 0) return 0;
        s.pattern = uint16_t(number - 1);
        // The highest pattern number decides how many patterns are read: numbers 3, 1 and 5 give 5
        // patterns, stored as 2, 0 and 4.
        patternTotal = std::max<uint32_t>(patternTotal, number);
    }

    rows.reset(new (std::nothrow) SoundMonRow[patternTotal * soundMonRowsPerPattern]());
    if (!rows) return 0;
    usedEffects = 0;
    for (uint32_t p = 0; p < patternTotal; ++p) {
        uint8_t bytes[soundMonRowsPerPattern * 3] = {};
        // The buffer starts zeroed, so a file cut short leaves empty rows; clearing the error lets
        // the reads after it go on.
        if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) std::clearerr(f);
        for (int r = 0; r < soundMonRowsPerPattern; ++r) {
            const uint8_t* b = bytes + 3 * r;
            SoundMonRow& row = rows[p * soundMonRowsPerPattern + r];
            // The second byte is split into its high and low nibbles.
            row = {int8_t(b[0]), uint8_t(b[1] >> 4), uint8_t(b[1] & 15), b[2]};
            // One bit per effect number; effect 10 and effect 0 with a parameter of 0 set no bit.
            if ((row.effect != 0 && row.effect != 10) || row.parameter != 0)
                usedEffects |= 1u << row.effect;
        }
    }

    // Stays -1 when there are no tables; otherwise every table is loaded as one sample in slot 0,
    // which all synth instruments share.
    synthSlot = -1;
    const uint32_t tableBytes = synthTableCount * soundMonTableSize;
    if (tableBytes) {
        synthTables.reset(new (std::nothrow) int8_t[tableBytes]());
        // A copy of the tables as read, kept apart from synthTables.
        pristineSynthTables.reset(new (std::nothrow) int8_t[tableBytes]());
        if (!synthTables || !pristineSynthTables) return 0;
        if (std::fread(synthTables.get(), 1, tableBytes, f) != tableBytes) std::clearerr(f);
        std::memcpy(pristineSynthTables.get(), synthTables.get(), tableBytes);
        SampleDescriptor d{synthTables.get(), tableBytes, 0, 0, 8363, 0, 0};
        mixer.loadSample(voiceSet, &d);
        synthSlot = 0;
    }

    // Samples take the slots after the synth slot: 0, 1, ... without tables, 1, 2, ... with them.
    uint32_t nextSlot = uint32_t(synthSlot + 1);
    for (SoundMonInstrument& in : instruments) {
        if (in.kind == soundMonSynth) {
            in.sampleSlot = synthSlot;
        } else if (in.kind == soundMonEmpty) {
            in.sampleSlot = -1;
        } else {
            in.sampleSlot = int32_t(nextSlot++);
            // A file cut short leaves the rest of the sample silent.
            const uint32_t stored = std::min(in.length, remainingBytes(f));
            std::unique_ptr<int8_t[]> data(new (std::nothrow) int8_t[in.length]());
            if (!data) {
                // Skipped, so that the samples after it are read from their place.
                std::fseek(f, long(stored), SEEK_CUR);
                continue;
            }
            if (std::fread(data.get(), 1, stored, f) != stored) std::clearerr(f);
            SampleDescriptor d{};
            d.data = data.get();
            d.size = in.length;
            // Only readInstrument sets a loop, and only for a loop longer than one word that
            // starts inside the sample.
            if (in.loopLength) {
                d.loopStart = in.loopStart;
                d.loopEnd = in.loopStart + in.loopLength;
            }
            d.baseRate = 8363;
            d.slot = uint8_t(in.sampleSlot);
            mixer.loadSample(voiceSet, &d);
        }
    }
    return 1;
}

void SoundMonPlayer::readInstrument(std::FILE* f, SoundMonInstrument& in) {
    in = SoundMonInstrument{};
    if (peekByte(f) == synthMarker) {
        in.kind = soundMonSynth;
        std::snprintf(in.name, sizeof in.name, "[SYNTH]");
        if (synthVariant == 1) {
            SynthRecord20 s{};
            readRecord(s, synth20Fields, f);
            takeCommonFields(s, synthTableCount, in);
            in.egOffset = s.egOffset;
        } else {
            SynthRecord22 s{};
            readRecord(s, synth22Fields, f);
            takeCommonFields(s, synthTableCount, in);
            in.fxControl = s.fxControl;
            in.fxSpeed = s.fxSpeed;
            in.fxDelay = s.fxDelay;
            in.modControl = s.modControl;
            in.modTable = tableNumber(s.modTable, synthTableCount);
            in.modSpeed = s.modSpeed;
            in.modDelay = s.modDelay;
            // Only the low 8 bits are kept.
            in.modLength = uint8_t(s.modLength);
        }
        return;
    }
    SampleRecord s{};
    readRecord(s, sampleFields, f);
    std::memcpy(in.name, s.name, sizeof s.name);
    // A length of 0 marks an empty instrument, which gets no sample slot.
    if (s.length == 0) {
        in.kind = soundMonEmpty;
        return;
    }
    in.kind = soundMonSample;
    in.length = 2u * s.length;
    in.volume = s.volume;
    if (s.loopLength > 1 && s.loopStart < in.length) {
        in.loopStart = s.loopStart;
        // The loop is cut at the sample's end: length 100 bytes, loopStart 90, loopLength 10 words
        // (20 bytes) gives a loop of 10 bytes.
        in.loopLength = std::min(2u * s.loopLength, in.length - in.loopStart);
    }
}

} // namespace pelmit
