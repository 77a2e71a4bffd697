#pragma once

#include <QtGlobal>
#include <memory>
#include <memory_resource>
#include <vector>

class SimpleElement;
class SimpleDOMParser;

// The ordered children of one element, in the order they were added (document order for a parsed
// tree). The list holds its children by value; a parsed tree keeps them in storage shared by the
// whole tree, so that a large document costs no allocation per element. Readers walk the list by
// 0-based position; a pointer that Item() or Add() gives stays valid until the next Add() to the
// same list.
class SimpleElements
{
public:
    SimpleElements() = default;
    SimpleElements(const SimpleElements&) = delete;
    SimpleElements& operator=(const SimpleElements&) = delete;
    SimpleElements(SimpleElements&& other) noexcept;
    SimpleElements& operator=(SimpleElements&& other) noexcept;
    // Releases the whole subtree without recursing, so that a deeply nested document cannot
    // exhaust the stack when its tree is dropped.
    ~SimpleElements();

    // Appends se and returns the element as it now stands in the list.
    SimpleElement* Add(SimpleElement&& se);
    // The child at index; null when index is below 0 or not below Count().
    SimpleElement* Item(qsizetype index);
    const SimpleElement* Item(qsizetype index) const;
    qsizetype Count() const { return m_count; }

private:
    friend class SimpleDOMParser;
    using Storage = std::shared_ptr<std::pmr::memory_resource>;

    // The parser hands over an element's children in one piece when the element closes: the
    // array (in storage) and its constructed elements become the list's own.
    void adopt(SimpleElement* items, qsizetype count, const Storage& storage);
    void release() noexcept;

    SimpleElement* m_items = nullptr;
    qsizetype m_count = 0;
    qsizetype m_capacity = 0;
    // Set when m_items lives in a parsed tree's shared storage; null when it is the list's own.
    Storage m_storage;
};
