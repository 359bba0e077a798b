/*
 * Describes the two kinds of file the dialogs handle (presets and skins, each with its filter
 * rows, a filter index and a default extension) and runs open and save dialogs through a
 * FileChooser. The constructor fixes the start folder once: the plug-in's folder plus the kind's
 * section name, written to the registry when openOrCreate returns true, otherwise replaced by the
 * value stored there. Each run works on a copy of the kept request, so a cancelled dialog leaves
 * the kept path and title as they were.
 */
#include "sabrith/file_dialog.h"

namespace sabrith {

const FileKind presetFiles{
    "LBNPresets", {{"Lumbrin Presets (*.lbp)", "*.lbp"}, {"All Files", "*.*"}}, 1, "lbp"};

const FileKind skinFiles{"LBNSkins",
                         {{"LBN Skin Files (*.lbs)", "*.lbs"},
                          {"Tovrel Skin Files (*.design)", "*.design"},
                          {"Nerrit Skin Files (skin.ini)", "skin.ini"},
                          {"All Skin Files", "*.lbs;*.design;skin.ini"},
                          {"All Files", "*.*"}},
                         4,
                         "lbs"};

namespace {

constexpr const char* folderValue = "DefaultDirectory";

// As the dialog's buffers hold a text.
std::string cut(const std::string& text) {
    return jk::vis::cutToCapacity(text, FileDialog::bufferSize);
}

} // namespace

FileDialog::FileDialog(const FileKind& kind, RegistryBackend& registry,
                       const std::string& pluginPath, FileChooser& chooser)
    : chooser_(chooser) {
    request_.kind = &kind;
    const std::size_t slash = pluginPath.find_last_of('\\');
    // A path with no backslash gives an empty folder, so the start folder is the section name
    // alone; "C:\x\p.dll" with section "LBNPresets" gives "C:\x\LBNPresets".
    const std::string folder = slash == std::string::npos ? "" : pluginPath.substr(0, slash + 1);
    request_.startFolder = cut(folder + kind.section);
    if (registry.openOrCreate(kind.section)) {
        registry.setString(kind.section, folderValue, request_.startFolder);
        return;
    }
    // A stored folder wins even when it no longer exists; a value that
    // cannot be read (too long, missing) leaves the computed one.
    const auto bytes = registry.query(kind.section, folderValue);
    // A stored value longer than bufferSize is skipped rather than cut.
    if (!bytes || bytes->size() > bufferSize) return;
    std::string stored(bytes->begin(), bytes->end());
    // Keeps the text before the first zero byte, dropping a stored terminating zero.
    stored = stored.substr(0, stored.find('\0'));
    request_.startFolder = cut(stored);
}

int FileDialog::run(bool save, void* owner, std::string& path) {
    FileRequest request = request_;
    request.owner = owner;
    // The dialog proposes the last chosen name.
    if (!request.title.empty()) request.path = request.title;
    if (!chooser_.choose(save, request)) return 0;
    request_.path = cut(request.path);
    request_.title = cut(request.title);
    path = request_.path;
    return 1;
}

int FileDialog::openFile(void* owner, std::string& path) {
    return run(false, owner, path);
}

int FileDialog::saveFile(void* owner, std::string& path) {
    return run(true, owner, path);
}

} // namespace sabrith
