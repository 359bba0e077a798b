// A conversion reads its whole YM file before it writes a byte, so a file it
// writes that is the YM file itself would replace the song with its own
// output: the XM file, or a digidrum's sample file in the working folder
// (a YM named "sample16.smp" there). These tell such a name first.
#ifndef TOLVERN_YM_OVERWRITE_GUARD_H
#define TOLVERN_YM_OVERWRITE_GUARD_H

#include <string>

namespace tolvern {

class _corvel_YM;
class MessageSink;

// The sample file of digidrum `drum` (from 0), named in the working folder.
std::string sampleFileName(int drum);

// Whether writing `outName` would write over the file `ymName` names: the
// same file on disk, or a name Windows takes for it (the same text but for
// case and the blanks and dots that end the YM's name), also while it is
// not there.
bool namesYmFile(const std::string& ymName, const std::string& outName);

// false, after telling the sink, when the XM file or the sample file of one
// of the song's digidrums would be the YM file; nothing is written then.
bool sparesYmFile(const _corvel_YM& song, const std::string& ymName, const std::string& xmName,
                  MessageSink* sink);

} // namespace tolvern

#endif
