// Little-endian field reads for the file readers. The callers check every range before
// reading, so these do no checking of their own and stay cheap enough for pixel loops.
#pragma once

#include "picture_reader.h"

#include <cstdint>

namespace pictures::detail {

using Byte = unsigned char;

inline std::uint16_t U16(const Byte* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int16_t I16(const Byte* p)
{
    return static_cast<std::int16_t>(U16(p));
}

inline std::uint32_t U32(const Byte* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

inline std::int32_t I32(const Byte* p)
{
    return static_cast<std::int32_t>(U32(p));
}

[[noreturn]] inline void Fail(const char* message)
{
    throw PictureError(message);
}

inline const Byte* BytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const Byte*>(bytes.constData());
}

}  // namespace pictures::detail
