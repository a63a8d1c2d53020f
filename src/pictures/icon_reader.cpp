// Icons are only checked and measured: the game never cuts tiles out of one.
#include "byte_reader.h"
#include "pictures/picture_reader.h"

namespace pictures {

using detail::Byte;
using detail::ByteSource;
using detail::Fail;
using detail::Span;
using detail::U16;
using detail::U32;

namespace {
constexpr qint64 kDirectorySize = 6;
constexpr qint64 kEntrySize = 16;
constexpr int kIconType = 1;
}  // namespace

LoadedPicture ReadIcon(const QByteArray& bytes)
{
    detail::MemorySource source(bytes);
    return detail::ReadIcon(source);
}

// Only the directory is read; the images are checked against the file's size.
LoadedPicture detail::ReadIcon(ByteSource& source)
{
    const qint64 size = source.Size();
    if (size == 0) Fail(kIconNotValid);
    if (size < kDirectorySize) Fail(kStreamReadError);
    Span directory = source.Bytes(0, kDirectorySize);
    if (directory.size < kDirectorySize) Fail(kStreamReadError);
    const int count = U16(directory.data + 4);
    if (U16(directory.data) != 0 || U16(directory.data + 2) != kIconType || count == 0) Fail(kIconNotValid);
    const qint64 entriesEnd = kDirectorySize + kEntrySize * count;
    if (size < entriesEnd) Fail(kStreamReadError);
    directory = source.Bytes(0, entriesEnd);
    if (directory.size < entriesEnd) Fail(kStreamReadError);
    const Byte* p = directory.data;

    // Every image must lie whole in the file, after the directory, even though only the
    // first one's size is used: a file that lies about one is not trusted for any.
    for (int i = 0; i < count; ++i) {
        const Byte* entry = p + kDirectorySize + kEntrySize * i;
        const qint64 length = U32(entry + 8);
        const qint64 offset = U32(entry + 12);
        if (length == 0 || offset < entriesEnd || offset + length > size) Fail(kIconNotValid);
    }

    // A width or height byte of 0 stands for 256.
    const Byte* first = p + kDirectorySize;
    LoadedPicture picture;
    picture.kind = PictureKind::Icon;
    picture.width = first[0] != 0 ? first[0] : 256;
    picture.height = first[1] != 0 ? first[1] : 256;
    return picture;
}

}  // namespace pictures
