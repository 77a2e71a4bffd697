#pragma once

#include <QtGlobal>
#include <vector>

class SimpleElement;

// The elements the parser has opened and not yet closed, innermost on top. It refers to elements
// that the tree owns; it owns nothing itself.
class stack
{
public:
    void Push(SimpleElement* se) { m_items.push_back(se); }
    // The top element, removed; null when the stack is empty.
    SimpleElement* Pop()
    {
        if (m_items.empty())
            return nullptr;
        SimpleElement* top = m_items.back();
        m_items.pop_back();
        return top;
    }
    // The top element, left in place; null when the stack is empty.
    SimpleElement* Peek() const { return m_items.empty() ? nullptr : m_items.back(); }
    qsizetype Count() const { return qsizetype(m_items.size()); }
    void clear() { m_items.clear(); }

private:
    std::vector<SimpleElement*> m_items;
};
