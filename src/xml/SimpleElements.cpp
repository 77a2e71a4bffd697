#include "xml/SimpleElements.h"

#include "xml/SimpleElement.h"

#include <iterator>

SimpleElements::SimpleElements() = default;

SimpleElements::~SimpleElements()
{
    // Each element is detached from its children before it dies, so its own child list is empty
    // when its destructor runs and the work stays in this loop instead of on the call stack.
    std::vector<std::unique_ptr<SimpleElement>> pending = std::move(m_items);
    while (!pending.empty()) {
        std::unique_ptr<SimpleElement> element = std::move(pending.back());
        pending.pop_back();
        auto& children = element->ChildElements().m_items;
        pending.insert(
            pending.end(), std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
        children.clear();
    }
}

SimpleElement* SimpleElements::Add(std::unique_ptr<SimpleElement> se)
{
    if (!se)
        return nullptr;
    m_items.push_back(std::move(se));
    return m_items.back().get();
}

SimpleElement* SimpleElements::Item(qsizetype index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}
