// BLK: 16-bit width and height, then the pixels as they stand.
#include "umbrek/vastrel/image_readers.h"

#include "common/byte_order.h"

KX_Bitmap* KX_ReadBLK(jk::ByteSource& source) {
    uint8_t header[4];
    if (!source.read(header, sizeof header)) return nullptr;
    OwnedBitmap bitmap(newImageBitmap(jk::loadLe16(header), jk::loadLe16(header + 2)));
    if (!bitmap) return nullptr;
    const size_t size = size_t(bitmap->width) * bitmap->height;
    if (!source.read(KX_BitmapPixels(bitmap.get()), size)) return nullptr;
    return bitmap.release();
}
