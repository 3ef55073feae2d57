#pragma once
// The labelled growable array of trivially copyable elements.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include "Runtime/Allocator/MemoryManager.h"

// A growable array of trivially copyable elements that carries its memory label and can wrap
// memory it does not own (which it never frees or reallocates). Growth by single appends doubles
// the capacity, starting at 1. When memory cannot be had the array keeps what it had.
template<class T>
class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "dynamic_array moves its elements as bytes");
    static constexpr uint32_t kExternalBit = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef uint32_t size_type;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    dynamic_array(size_t count, MemoryLabel label) : dynamic_array(label) { resize_uninitialized(count); }
    dynamic_array(size_t count, const T& value, MemoryLabel label) : dynamic_array(label) { resize_initialized(count, value); }
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { deallocate(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            deallocate();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    // Makes room for n elements; false when the memory could not be had (nothing changes).
    bool reserve(size_t n)
    {
        if (capacity() >= n)
            return true;
        if (n > kCapacityMask)
            return false;
        if (!owns_data())
        {
            T* fresh = static_cast<T*>(AllocateWithLabel(n * sizeof(T), 16, m_Label, 0, "Runtime/Utilities/dynamic_array", 270));
            if (fresh == nullptr)
                return false;
            if (m_Size != 0)
                memcpy(static_cast<void*>(fresh), m_Data, (size_t)m_Size * sizeof(T));
            m_Data = fresh;
        }
        else
        {
            void* fresh = m_Data == nullptr
                ? AllocateWithLabel(n * sizeof(T), 16, m_Label, 0, "Runtime/Utilities/dynamic_array", 282)
                : ReallocateWithLabel(m_Data, n * sizeof(T), 16, m_Label, 0, "Runtime/Utilities/dynamic_array", 282);
            if (fresh == nullptr)
                return false;
            m_Data = static_cast<T*>(fresh);
        }
        m_Capacity = (uint32_t)n;
        return true;
    }

    // Wraps outside memory; the label stays.
    void assign_external(T* first, T* last)
    {
        deallocate();
        m_Data = first;
        m_Size = (uint32_t)(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    void assign(const T* first, const T* last)
    {
        size_t n = (size_t)(last - first);
        if (first >= m_Data && first < m_Data + m_Size)
        {
            // A part of this array: it stays in place while the prefix is dropped.
            memmove(static_cast<void*>(m_Data), first, n * sizeof(T));
            m_Size = (uint32_t)n;
            return;
        }
        if (!reserve(n))
            return;
        if (n != 0)
            memcpy(static_cast<void*>(m_Data), first, n * sizeof(T));
        m_Size = (uint32_t)n;
    }

    void push_back(const T& value)
    {
        if (!grow_for(m_Size + 1u))
            return;
        T copy = value;   // value may live in this array
        m_Data[m_Size++] = copy;
    }

    // Appends a default-constructed element and returns it; null when no memory could be had.
    T* push_back_default()
    {
        if (!grow_for(m_Size + 1u))
            return nullptr;
        T* element = new (static_cast<void*>(m_Data + m_Size)) T();
        ++m_Size;
        return element;
    }

    void pop_back() { if (m_Size != 0) --m_Size; }

    // The new elements are left as the memory held them. Growth is exact unless doubleOnGrowth
    // asks for max(n, twice the old capacity).
    void resize_uninitialized(size_t n, bool doubleOnGrowth = false)
    {
        if (n > capacity() && !reserve(growth_target(n, doubleOnGrowth)))
            return;
        m_Size = (uint32_t)n;
    }
    void resize_initialized(size_t n, const T& value = T(), bool doubleOnGrowth = false)
    {
        if (n > capacity() && !reserve(growth_target(n, doubleOnGrowth)))
            return;
        for (size_t i = m_Size; i < n; ++i)
            new (static_cast<void*>(m_Data + i)) T(value);
        m_Size = (uint32_t)n;
    }
    // The container form the transfers use: new elements value-initialised, exact growth.
    void resize(size_t n) { resize_initialized(n); }

    iterator insert(iterator position, const T& value)
    {
        size_t index = (size_t)(position - m_Data);
        T copy = value;
        if (!grow_for(m_Size + 1u))
            return end();
        memmove(static_cast<void*>(m_Data + index + 1), m_Data + index, (m_Size - index) * sizeof(T));
        m_Data[index] = copy;
        ++m_Size;
        return m_Data + index;
    }
    iterator insert(iterator position, const T* first, const T* last)
    {
        size_t index = (size_t)(position - m_Data);
        size_t n = (size_t)(last - first);
        if (n == 0)
            return m_Data + index;
        if (first >= m_Data && first < m_Data + m_Size)
        {
            dynamic_array copy(first, last, m_Label);
            return insert(m_Data + index, copy.begin(), copy.end());
        }
        if (capacity() < m_Size + n && !reserve(m_Size + n > 2 * (size_t)capacity() ? m_Size + n : 2 * (size_t)capacity()))
            return end();
        memmove(static_cast<void*>(m_Data + index + n), m_Data + index, (m_Size - index) * sizeof(T));
        memcpy(static_cast<void*>(m_Data + index), first, n * sizeof(T));
        m_Size += (uint32_t)n;
        return m_Data + index;
    }
    iterator erase(iterator position) { return erase(position, position + 1); }
    iterator erase(iterator first, iterator last)
    {
        size_t index = (size_t)(first - m_Data);
        size_t n = (size_t)(last - first);
        memmove(static_cast<void*>(first), last, (m_Data + m_Size - last) * sizeof(T));
        m_Size -= (uint32_t)n;
        return m_Data + index;
    }

    // A byte array holds raw asset bytes and gives its memory back; arrays of other elements keep
    // their capacity for reuse (culling, batching and particle buffers refill them each frame).
    void clear()
    {
        if constexpr (std::is_same_v<T, uint8_t>)
            clear_dealloc();
        else
            m_Size = 0;
    }
    // Frees owned memory and forgets the elements.
    void clear_dealloc()
    {
        deallocate();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & kCapacityMask; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Only while the array holds no owned memory.
    void set_memory_label(MemoryLabel label) { if (m_Data == nullptr || !owns_data()) m_Label = label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

private:
    dynamic_array(const T* first, const T* last, MemoryLabel label) : dynamic_array(label) { assign(first, last); }

    size_t growth_target(size_t n, bool doubleOnGrowth) const
    {
        const size_t doubled = 2 * capacity();
        return doubleOnGrowth && n < doubled ? doubled : n;
    }

    // Room for `needed` elements, doubling the capacity (or 1 from 0) as appends do.
    bool grow_for(size_t needed)
    {
        if (needed <= capacity())
            return true;
        size_t old = capacity();
        size_t target = old == 0 ? 1 : old * 2;
        if (target < needed)
            target = needed;
        return reserve(target);
    }

    void deallocate()
    {
        if (m_Data != nullptr && owns_data())
            FreeWithLabel(m_Data, m_Label);
    }

    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
