// Reading a device a stretch at a time, into one buffer that grows only as far as it must.
#include "byte_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pictures {

namespace detail {

DeviceSource::DeviceSource(QIODevice& device, qint64 readAhead)
    : ByteSource(device.size()), m_device(device), m_readAhead(readAhead), m_devicePos(device.pos())
{
}

Span DeviceSource::Held(qint64 offset) const
{
    const qint64 heldEnd = m_start + m_held;
    if (offset >= heldEnd) return {m_buffer.get(), 0, m_endFound || offset >= Size()};
    return {m_buffer.get() + (offset - m_start), heldEnd - offset, m_endFound || heldEnd >= Size()};
}

Span DeviceSource::Bytes(qint64 offset, qint64 want, qint64 ahead)
{
    const qint64 left = std::max<qint64>(0, Size() - offset);
    want = std::min(want, left);
    const qint64 heldEnd = m_start + m_held;
    if (offset + want <= heldEnd || m_endFound) return Held(offset);

    // What is held from `offset` on moves to the front; the rest is read after it.
    const qint64 keep = std::max<qint64>(0, heldEnd - offset);
    const qint64 target = want + std::min({ahead, m_readAhead, left - want});
    if (target > m_capacity) {
        std::unique_ptr<Byte[]> larger;
        try {
            larger.reset(new Byte[size_t(target)]);
        } catch (const std::bad_alloc&) {
            Fail(kOutOfMemory);
        }
        if (keep > 0) std::memcpy(larger.get(), m_buffer.get() + (offset - m_start), size_t(keep));
        m_buffer = std::move(larger);
        m_capacity = target;
    } else if (keep > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + (offset - m_start), size_t(keep));
    }
    m_start = offset;
    m_held = keep;

    if (m_devicePos != offset + keep) {
        if (!m_device.seek(offset + keep)) Fail(kStreamReadError);
        m_devicePos = offset + keep;
    }
    while (m_held < target) {
        const qint64 n = m_device.read(reinterpret_cast<char*>(m_buffer.get()) + m_held, target - m_held);
        if (n < 0) Fail(kStreamReadError);
        if (n == 0) {
            m_endFound = true;  // the file shrank since it was opened: what is left is what it has
            break;
        }
        m_held += n;
        m_devicePos += n;
    }
    return Held(offset);
}

}  // namespace detail

}  // namespace pictures
