// Little-endian field reads for the file readers, and where their bytes come from. The
// callers check every range before reading, so the field reads do no checking of their
// own and stay cheap enough for pixel loops.
#pragma once

#include "pictures/picture_reader.h"

#include <QIODevice>

#include <cstdint>
#include <memory>

namespace pictures::detail {

using Byte = unsigned char;

inline std::uint16_t U16(const Byte* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::int16_t I16(const Byte* p) { return static_cast<std::int16_t>(U16(p)); }

inline std::uint32_t U32(const Byte* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

inline std::int32_t I32(const Byte* p) { return static_cast<std::int32_t>(U32(p)); }

// Every reader's failure is raised here: a fixed text, or one made from the file's details.
[[noreturn]] inline void Fail(const char* message) { throw PictureError(message); }

[[noreturn]] inline void Fail(const QString& message) { throw PictureError(message.toUtf8().toStdString()); }

inline const Byte* BytesOf(const QByteArray& bytes) { return reinterpret_cast<const Byte*>(bytes.constData()); }

// A stretch of a file's bytes. `toEnd` says nothing lies after it: the file's last byte,
// or the place where the file turned out to end while it was read.
struct Span {
    const Byte* data = nullptr;
    qint64 size = 0;
    bool toEnd = false;
};

// Where a reader's bytes come from. The readers ask for the headers first and then for what
// the headers call for, a stretch at a time, so a file is never read further than its own
// contents justify and never held whole.
class ByteSource {
public:
    explicit ByteSource(qint64 size) : m_size(size) {}
    virtual ~ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The file's length when it was opened; every size check compares with this.
    qint64 Size() const { return m_size; }

    // The bytes from `offset` on: at least `want` of them unless the file ends first, and
    // perhaps up to `ahead` more that the caller will ask for next. An offset is never
    // before the previous call's. The bytes stay valid until the next call.
    virtual Span Bytes(qint64 offset, qint64 want, qint64 ahead = 0) = 0;

private:
    qint64 m_size;
};

// Bytes already in memory: every stretch runs to their end, and nothing is copied.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(const QByteArray& bytes) : ByteSource(bytes.size()), m_bytes(BytesOf(bytes)) {}
    Span Bytes(qint64 offset, qint64, qint64) override { return {m_bytes + offset, Size() - offset, true}; }

private:
    const Byte* m_bytes;
};

// A random-access device read on demand into one buffer, which grows only to the largest
// stretch asked for at once plus at most `readAhead` bytes.
class DeviceSource final : public ByteSource {
public:
    static constexpr qint64 kDefaultReadAhead = 1 << 20;

    explicit DeviceSource(QIODevice& device, qint64 readAhead = kDefaultReadAhead);
    Span Bytes(qint64 offset, qint64 want, qint64 ahead) override;

private:
    Span Held(qint64 offset) const;

    QIODevice& m_device;
    qint64 m_readAhead;
    std::unique_ptr<Byte[]> m_buffer;
    qint64 m_capacity = 0;
    qint64 m_start = 0;  // the file offset of m_buffer[0]
    qint64 m_held = 0;
    qint64 m_devicePos = 0;
    bool m_endFound = false;  // a read found the file shorter than it was
};

QImage DecodeBitmap(ByteSource& source, const SizeCheck& checkSize);
LoadedPicture ReadIcon(ByteSource& source);
LoadedPicture ReadMetafile(ByteSource& source, bool enhanced);

}  // namespace pictures::detail
