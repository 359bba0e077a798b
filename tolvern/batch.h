// Batch mode: the names on the command line, the XM name made from each, and
// one whole conversion per name.
#ifndef TOLVERN_BATCH_H
#define TOLVERN_BATCH_H

#include <string>
#include <vector>

namespace tolvern {

class MessageSink;

// Splits at blanks; a double-quoted stretch (blanks and all) belongs to its
// name. Two blanks in a row give an empty name, as the program always did.
std::vector<std::string> splitCommandLine(const char* commandLine);

// The name cut at the last "." of its last path component, plus ".xm".
std::string xmNameFor(const std::string& ymName);

// Loads, converts and writes each file of a command line in turn, none over
// any file the line names (the one it converts, one before or after it); the
// others go on after a failure. The number of names not converted.
int convertYmFiles(const std::vector<std::string>& names, MessageSink* sink);

} // namespace tolvern

#endif
