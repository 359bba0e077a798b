/*
 * Holds one window's skin set: skin files are parsed once per load and handed out as profile
 * readers, named elements live in a newest-first list with a name index into it, and the window's
 * questions about size, insets and the current skin are answered from the current skin.
 * loadSkinFile forgets the cached parse, then tries each format in order; the first whose test
 * accepts the path stores it in skinPath, has the format read it and makes the first skin current.
 * Elements stay until resetSkins, which the destructor also runs.
 */
#include "sabrith/skin/skin_set.h"

#include "sabrith/parsed_profile.h"
#include "sabrith/skin/skin_drawing.h"

#include "sabrith/skin/skin_pixels.h"

#include <algorithm>
#include <limits>
#include <new>

namespace sabrith {

// One parsed document is cached with its path, so every store opened on the same file shares a
// single parse until forget() or a different path.
const std::shared_ptr<ProfileDocument>& SkinProfileOpener::parsed(const std::string& path) {
    if (!document_ || path_ != path) {
        // A file too large to read or to parse reads as a missing one: no
        // section, so every reader refuses it and the skin before stays.
        try {
            // readFile gives nullopt for a file that is missing, over skinTextFileLimit or too big
            // to hold; that case becomes an empty document.
            const auto bytes = files_.readFile(path, skinTextFileLimit);
            document_ = bytes ? std::make_shared<ProfileDocument>(std::string_view(
                                    reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                              : std::make_shared<ProfileDocument>();
        } catch (const std::bad_alloc&) {
            document_ = std::make_shared<ProfileDocument>();
        }
        // The path is stored even for an empty document, so a failed file is not read again until
        // forget().
        path_ = path;
    }
    return document_;
}

namespace {

// A skin file read as the profile functions read it, but for one thing: a
// number past 32 bits, which they give as its low 32 bits (a face 4294967297
// wide as one pixel wide), is a value that does not parse, and its key takes
// its default.
class SkinFileProfile final : public ParsedProfile {
public:
    using ParsedProfile::ParsedProfile;
    // Works from the raw value text so that the parser's out-of-range rule applies; a missing key
    // passes an empty string along with the fallback.
    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override {
        return profileInteger(document_->value(section, key).value_or(""), fallback);
    }
};

} // namespace

std::unique_ptr<jk::vis::ProfileStore> SkinProfileOpener::open(const std::string& path) {
    return std::make_unique<SkinFileProfile>(parsed(path));
}

// With the document dropped, the next open reads the file again even when the path is unchanged.
void SkinProfileOpener::forget() {
    document_.reset();
}

// Both letter cases share row 0 and digits fill row 1, so 'c' and 'C' map to (2, 0) and '7' to (7,
// 1); codes listed nowhere keep GlyphCell's default (29, 0).
GlyphMap buildGlyphMap() {
    GlyphMap map{};
    for (int c = 0; c < 26; ++c) {
        map[std::size_t('A' + c)] = {uint8_t(c), 0};
        map[std::size_t('a' + c)] = {uint8_t(c), 0};
    }
    for (int c = 0; c < 10; ++c) map[std::size_t('0' + c)] = {uint8_t(c), 1};
    struct Cell {
        char code;
        uint8_t column, row;
    };
    static constexpr Cell others[] = {
        {'"', 26, 0},  {'@', 27, 0}, {':', 12, 1}, {'(', 13, 1}, {')', 14, 1},  {'-', 15, 1},
        {'\'', 16, 1}, {'!', 17, 1}, {'_', 18, 1}, {'+', 19, 1}, {'\\', 20, 1}, {'/', 21, 1},
        {'[', 22, 1},  {']', 23, 1}, {'^', 24, 1}, {'&', 25, 1}, {'%', 26, 1},  {'.', 27, 1},
        {'=', 28, 1},  {'$', 29, 1}, {'#', 30, 1}, {'?', 3, 2},  {'*', 4, 2}};
    for (const Cell& cell : others)
        map[static_cast<unsigned char>(cell.code)] = {cell.column, cell.row};
    return map;
}

SkinSet::SkinSet(const SkinServices& services, std::vector<SkinFormat> formats)
    : formats_(std::move(formats)), skinProfiles_(services.files), services(services),
      skinReader("Lumbrin Skin", skinProfiles_), glyphMap(buildGlyphMap()) {
    // This is the member copy, because the parameter has the same name; the folder is asked for
    // only while the player is present.
    if (this->services.host.present()) hostSkinFolder = this->services.host.skinFolder();
}

SkinSet::~SkinSet() {
    resetSkins();
}

SkinElement* SkinSet::findElement(std::string_view name) const {
    // Stored names are cut to maxElementName characters, so a longer name is looked up with one
    // character more and can never match a stored one.
    const auto found = index_.find(std::string(name.substr(0, maxElementName + 1)));
    return found == index_.end() ? nullptr : found->second->get();
}

template <class Record>
Record* SkinSet::create(std::string_view name) {
    if (name.empty() || findElement(name)) return nullptr;
    // findElement misses long names (see above), so the name is cut here and checked again below
    // for a collision.
    auto record = std::make_unique<Record>(std::string(name.substr(0, maxElementName)));
    Record* made = record.get();
    // A name cut to its stored length may name another element already.
    if (index_.count(made->name)) return nullptr;
    // Newest first; list iterators survive other insertions and erasures, which lets the index
    // keep them.
    elements_.push_front(std::move(record));
    index_[made->name] = elements_.begin();
    return made;
}

Skin* SkinSet::createSkin(std::string_view name) {
    return create<Skin>(name);
}
SkinImage* SkinSet::createImage(std::string_view name) {
    return create<SkinImage>(name);
}
SkinFont* SkinSet::createFont(std::string_view name) {
    return create<SkinFont>(name);
}
Gizmo* SkinSet::createGizmo(std::string_view name) {
    return create<Gizmo>(name);
}

SkinBitmap* SkinSet::findOrCreateBitmap(std::string_view name) {
    if (name.empty()) return nullptr;
    if (SkinElement* found = findElement(name))
        return found->kind == ElementKind::bitmap ? static_cast<SkinBitmap*>(found) : nullptr;
    return create<SkinBitmap>(name);
}

std::unique_ptr<SystemFont> SkinSet::createSystemFont(const FontRequest& request) {
    // With the limit at 1024, heights of 1024 and -1024 pass, while 1025 and -1025 make no font.
    if (request.height > maxSkinFontHeight || request.height < -maxSkinFontHeight) return nullptr;
    return services.fonts.createFont(request);
}

void SkinSet::discardElement(SkinElement* element) {
    if (!element) return;
    const auto found = index_.find(element->name);
    // Nothing is erased for a pointer the table does not hold, even when another element has its
    // name.
    if (found == index_.end() || found->second->get() != element) return;
    elements_.erase(found->second);
    index_.erase(found);
}

void SkinSet::appendSkin(Skin* skin) {
    if (skin) skins.push_back(skin);
}

void SkinSet::appendImageSlot(SkinImage* image, Skin* skin) {
    if (image && skin) skin->images.push_back(ImageSlot{image, nullptr, 0});
}

void SkinSet::appendGizmo(Gizmo* gizmo, SkinImage* image) {
    if (gizmo && image) image->gizmos.push_back(gizmo);
}

void SkinSet::resetSkins() {
    // The skin list and current skin are cleared before the elements they point into are freed.
    skins.clear();
    currentSkin = nullptr;
    index_.clear();
    elements_.clear();
    skinName.clear();
    designerName.clear();
    designerContact.clear();
    description.clear();
    ownFormat = 0;
    pixelsHeld = 0;
}

int SkinSet::loadSkinFile(const std::string& path) {
    // A path without a dot is refused before the cache is dropped, so nothing changes.
    if (path.find('.') == std::string::npos) return 0;
    // Each load reads the files afresh: the player's folder may hold new ones.
    skinProfiles_.forget();
    // Formats may rewrite the path; a rewrite by a test that then refuses still reaches the later
    // tests.
    std::string working = path;
    for (const SkinFormat& format : formats_) {
        if (!format.accepts(*this, working)) continue;
        skinPath = working;
        format.read(*this, skinPath);
        currentSkin = skins.empty() ? nullptr : skins.front();
        // A file that defined no skins still counts as loaded (1 is returned) but leaves the set
        // inactive.
        active = currentSkin ? 1 : 0;
        return 1;
    }
    return 0;
}

int SkinSet::chooseAndLoadSkin(void* owner) {
    std::string path;
    if (!skinFileList || !skinFileList->openFile(owner, path)) return 0;
    return loadSkinFile(path);
}

void SkinSet::setWindowSize(int32_t width, int32_t height) {
    windowWidth = width;
    windowHeight = height;
    layoutImages(*this);
}

int SkinSet::showsEffect() const {
    return ownFormat == 1 || !active || !currentSkin ? 1 : 0;
}

int SkinSet::isResizable() const {
    // A maximum width of 0 means no maximum; with minWidth 100 and maxWidth 100 the skin is not
    // resizable.
    if (!currentSkin || currentSkin->maxWidth == 0) return 1;
    return currentSkin->minWidth < currentSkin->maxWidth &&
                   currentSkin->minHeight < currentSkin->maxHeight
               ? 1
               : 0;
}

void SkinSet::getInsetTotals(int32_t& horizontal, int32_t& vertical) const {
    horizontal = vertical = 0;
    if (!isActive()) return;
    // Summed in 64 bits and held at the 32-bit ends, so two insets of 2^31 - 1 give 2^31 - 1
    // rather than wrapping.
    horizontal = saturated(int64_t(currentSkin->leftInset) + currentSkin->rightInset);
    vertical = saturated(int64_t(currentSkin->topInset) + currentSkin->bottomInset);
}

void SkinSet::getInsetOrigin(int32_t& left, int32_t& top) const {
    left = top = 0;
    if (!isActive()) return;
    left = currentSkin->leftInset;
    top = currentSkin->topInset;
}

void SkinSet::clampWindowSize(int32_t& width, int32_t& height) const {
    if (!isActive()) return;
    const Skin& skin = *currentSkin;
    // A minimum above a nonzero maximum is ignored: with min 300 and max 200 the width only drops
    // to 200.
    if (skin.maxWidth == 0 || skin.minWidth <= skin.maxWidth)
        width = std::max(width, skin.minWidth);
    if (skin.maxHeight == 0 || skin.minHeight <= skin.maxHeight)
        height = std::max(height, skin.minHeight);
    // As the window has always done: the width obeys any maximum but 0, the
    // height only a positive one.
    if (skin.maxWidth != 0) width = std::min(width, skin.maxWidth);
    if (skin.maxHeight > 0) height = std::min(height, skin.maxHeight);
}

void SkinSet::setActive(int32_t flag) {
    // Without a current skin the flag is left as it is.
    if (currentSkin) active = flag;
}

void SkinSet::nextSkin() {
    // Finds the first entry of the current skin and wraps from the last to the front; with no
    // current skin nothing moves.
    const auto at = std::find(skins.begin(), skins.end(), currentSkin);
    if (at == skins.end()) return;
    currentSkin = std::next(at) == skins.end() ? skins.front() : *std::next(at);
}

std::string SkinSet::currentSkinPath() const {
    return currentSkin ? skinPath : std::string();
}

std::string directoryOf(std::string_view path) {
    // Either separator counts: "skins\a/x.lbs" gives "skins\a/".
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

} // namespace sabrith
