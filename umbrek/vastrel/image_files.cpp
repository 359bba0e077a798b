// The readers by file name: each opens through the data library (or disk).
#include "umbrek/vastrel/data_library.h"
#include "umbrek/vastrel/image_readers.h"

namespace {

// Opens the file, hands it to the reader, and returns none without calling the reader when opening
// fails; the source is closed when this returns, whatever the reader gave.
template <class Read>
KX_Bitmap* loadWith(const char* fileName, Read read) {
    std::unique_ptr<jk::ByteSource> source = LKXO_File_Open(fileName);
    return source ? read(*source) : nullptr;
}

} // namespace

KX_Bitmap* newImageBitmap(int64_t width, int64_t height) {
    // The sides are checked as 64-bit values before narrowing to int, so a size such as 0, -3 or
    // 4097 gives none instead of wrapping into a different int.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    return KX_NewBitmap(int(width), int(height));
}

KX_Bitmap* KX_LoadPCX(const char* fileName, uint8_t* palette) {
    // The palette pointer is passed straight through, so the reader writes the caller's palette.
    return loadWith(fileName, [&](jk::ByteSource& s) { return KX_ReadPCX(s, palette); });
}

KX_Bitmap* KX_LoadIFF(const char* fileName, uint8_t* palette) {
    return loadWith(fileName, [&](jk::ByteSource& s) { return KX_ReadIFF(s, palette); });
}

KX_Bitmap* KX_LoadBMP(const char* fileName, uint8_t* palette) {
    return loadWith(fileName, [&](jk::ByteSource& s) { return KX_ReadBMP(s, palette); });
}

KX_Bitmap* KX_LoadBLK(const char* fileName) {
    return loadWith(fileName, [](jk::ByteSource& s) { return KX_ReadBLK(s); });
}

KX_Bitmap* KX_LoadPAK(const char* fileName) {
    return loadWith(fileName, [](jk::ByteSource& s) { return KX_ReadPAK(s); });
}
