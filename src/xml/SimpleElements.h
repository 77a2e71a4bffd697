#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

class SimpleElement;

// The ordered children of one element, in the order they were added (document order for a parsed
// tree). The list owns its children. Readers walk it by 0-based position.
class SimpleElements
{
public:
    SimpleElements();
    SimpleElements(const SimpleElements&) = delete;
    SimpleElements& operator=(const SimpleElements&) = delete;
    // Releases the whole subtree without recursing, so that a deeply nested document cannot
    // exhaust the stack when its tree is dropped.
    ~SimpleElements();

    // Appends se (taking ownership) and returns it; a null element is not added.
    SimpleElement* Add(std::unique_ptr<SimpleElement> se);
    // The child at index; null when index is below 0 or not below Count().
    SimpleElement* Item(qsizetype index) const;
    qsizetype Count() const { return qsizetype(m_items.size()); }

private:
    std::vector<std::unique_ptr<SimpleElement>> m_items;
};
