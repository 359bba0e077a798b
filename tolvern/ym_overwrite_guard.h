// A conversion reads its whole YM file before it writes a byte, so a file it
// writes that is a file its run reads would replace a song with output: the
// XM file, or a digidrum's sample file in the working folder (a YM named
// "sample16.smp" there). These find such a file first, by what the system
// says the files are, never by how their names are spelt.
#ifndef TOLVERN_YM_OVERWRITE_GUARD_H
#define TOLVERN_YM_OVERWRITE_GUARD_H

#include "tolvern/file_identity.h"

#include <string>
#include <vector>

namespace tolvern {

class _corvel_YM;
class MessageSink;

// A file a run reads a song from, with its name as the user gave it.
struct ReadFile {
    std::string name;
    FileIdentity identity;
};

// The files that `names` open, by identity: every name of a batch run's
// command line (read already, refused or still to come), or the dialog's YM
// file. A name that opens no file is left out.
std::vector<ReadFile> filesReadFrom(const std::vector<std::string>& names);

// The sample file of digidrum `drum` (from 0), named in the working folder.
std::string sampleFileName(int drum);

// The file of `read` that writing `outName` would write over, under any
// spelling; nullptr when there is none, as for a name that opens no file yet.
const ReadFile* fileWrittenOver(const std::vector<ReadFile>& read, const std::string& outName);

// false, after telling the sink, when the XM file or the sample file of one
// of the song's digidrums would be a file of `read`; nothing is written then.
bool sparesReadFiles(const _corvel_YM& song, const std::vector<ReadFile>& read,
                     const std::string& xmName, MessageSink* sink);

} // namespace tolvern

#endif
