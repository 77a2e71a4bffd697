#include "xml/SimpleElements.h"

#include "xml/SimpleElement.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// One child array taken out of its list, on its way to being released.
struct Block
{
    SimpleElement* items = nullptr;
    qsizetype count = 0;
    SimpleTreeStorage* storage = nullptr;

    void destroy() noexcept
    {
        for (qsizetype i = 0; i < count; ++i)
            items[i].~SimpleElement();
        if (!storage)
            ::operator delete(items);
        // Shared storage goes with the last array that refers to it.
        SimpleTreeStorage::drop(std::exchange(storage, nullptr));
    }
};

} // namespace

SimpleElements::SimpleElements(SimpleElements&& other) noexcept
    : m_items(std::exchange(other.m_items, nullptr))
    , m_storage(std::exchange(other.m_storage, nullptr))
    , m_count(std::exchange(other.m_count, 0))
{ }

SimpleElements& SimpleElements::operator=(SimpleElements&& other) noexcept
{
    if (this != &other) {
        release();
        m_items = std::exchange(other.m_items, nullptr);
        m_storage = std::exchange(other.m_storage, nullptr);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

SimpleElements::~SimpleElements()
{
    release();
}

void SimpleElements::release() noexcept
{
    if (!m_items)
        return;
    // Every array is emptied of its grandchildren's arrays before its elements die, so their
    // destructors find empty lists and the work stays in this loop instead of on the call stack.
    auto take = [](SimpleElements& list) {
        Block block {list.m_items, list.m_count, std::exchange(list.m_storage, nullptr)};
        list.m_items = nullptr;
        list.m_count = 0;
        return block;
    };
    Block current = take(*this);
    std::vector<Block> pending;
    for (;;) {
        for (qsizetype i = 0; i < current.count; ++i) {
            SimpleElements& grandchildren = current.items[i].ChildElements();
            if (grandchildren.m_items)
                pending.push_back(take(grandchildren));
        }
        current.destroy();
        if (pending.empty())
            break;
        current = std::move(pending.back());
        pending.pop_back();
    }
}

SimpleElement* SimpleElements::Add(SimpleElement&& se)
{
    const qsizetype count = m_count;
    if (m_items && !m_storage && count < ownCapacity(count)) {
        new (m_items + count) SimpleElement(std::move(se));
        ++m_count;
        return &m_items[count];
    }
    if (count >= MaxCount)
        throw std::length_error("SimpleElements::Add");
    const qsizetype capacity = ownCapacity(count + 1);
    auto* items = static_cast<SimpleElement*>(::operator new(sizeof(SimpleElement) * size_t(capacity)));
    // The new element first: se may be one of the children about to move.
    new (items + count) SimpleElement(std::move(se));
    for (qsizetype i = 0; i < count; ++i) {
        new (items + i) SimpleElement(std::move(m_items[i]));
        m_items[i].~SimpleElement();
    }
    if (m_items && !m_storage)
        ::operator delete(m_items);
    m_items = items;
    SimpleTreeStorage::drop(std::exchange(m_storage, nullptr));
    ++m_count;
    return &m_items[count];
}

SimpleElement* SimpleElements::Item(qsizetype index)
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

const SimpleElement* SimpleElements::Item(qsizetype index) const
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

void SimpleElements::adopt(SimpleElement* items, qsizetype count, SimpleTreeStorage* storage)
{
    release();
    m_items = items;
    m_count = quint32(count);
    m_storage = SimpleTreeStorage::hold(storage);
}
