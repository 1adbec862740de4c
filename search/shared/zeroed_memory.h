#pragma once

#include <cstddef>
#include <utility>

/// The one place the engine takes large memory. From kLargeBlock bytes on Linux it is an
/// anonymous mapping of its own, aligned to and advised into 2 MiB pages: the system zeroes
/// each page at its first touch instead of in one pass at allocation (gigabytes cost nothing
/// until used, and the loops that use them look at the stop flag), and a first touch of a whole
/// 2 MiB page costs what one of a 4 KiB page does. Below it, and elsewhere, calloc. nullptr
/// when the system has no room.
void* AllocateZeroed(size_t bytes);
void FreeZeroed(void* memory, size_t bytes);

/// Below this a block comes from the ordinary allocator, whose reuse of touched memory and
/// zeroing cost less than a mapping of its own.
constexpr size_t kLargeBlock = size_t{512} << 10;

/// An array of `count` zeroed elements of a trivial type in such memory.
template <typename T>
class ZeroedArray {
  public:
    ZeroedArray() = default;
    ~ZeroedArray() { Release(); }
    ZeroedArray(ZeroedArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_count(std::exchange(other.m_count, 0)) {}
    ZeroedArray& operator=(ZeroedArray&& other) noexcept {
        if (this != &other) {
            Release();
            m_data = std::exchange(other.m_data, nullptr);
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    /// Replaces the contents with `count` zeroes; false (and empty) when there is no room.
    bool Allocate(size_t count) {
        Release();
        m_data = static_cast<T*>(AllocateZeroed(count * sizeof(T)));
        m_count = m_data != nullptr ? count : 0;
        return m_data != nullptr || count == 0;
    }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_count; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

  private:
    void Release() {
        if (m_data != nullptr)
            FreeZeroed(m_data, m_count * sizeof(T));
        m_data = nullptr;
        m_count = 0;
    }
    T* m_data = nullptr;
    size_t m_count = 0;
};
