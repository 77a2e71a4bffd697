#include "xml/SimpleElements.h"

#include "xml/SimpleElement.h"

#include <new>
#include <utility>

namespace {

// One child array taken out of its list, on its way to being released.
struct Block
{
    SimpleElement* items = nullptr;
    qsizetype count = 0;
    std::shared_ptr<std::pmr::memory_resource> storage;

    void destroy() noexcept
    {
        for (qsizetype i = 0; i < count; ++i)
            items[i].~SimpleElement();
        if (!storage)
            ::operator delete(items);
        // Shared storage goes with the last array that refers to it.
        storage.reset();
    }
};

} // namespace

SimpleElements::SimpleElements(SimpleElements&& other) noexcept
    : m_items(std::exchange(other.m_items, nullptr))
    , m_count(std::exchange(other.m_count, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_storage(std::move(other.m_storage))
{ }

SimpleElements& SimpleElements::operator=(SimpleElements&& other) noexcept
{
    if (this != &other) {
        release();
        m_items = std::exchange(other.m_items, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_storage = std::move(other.m_storage);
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
        Block block {list.m_items, list.m_count, std::move(list.m_storage)};
        list.m_items = nullptr;
        list.m_count = list.m_capacity = 0;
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
    if (m_count < m_capacity) {
        new (m_items + m_count) SimpleElement(std::move(se));
        return &m_items[m_count++];
    }
    const qsizetype capacity = m_capacity ? m_capacity * 2 : 4;
    auto* items = static_cast<SimpleElement*>(::operator new(sizeof(SimpleElement) * size_t(capacity)));
    // The new element first: se may be one of the children about to move.
    new (items + m_count) SimpleElement(std::move(se));
    for (qsizetype i = 0; i < m_count; ++i) {
        new (items + i) SimpleElement(std::move(m_items[i]));
        m_items[i].~SimpleElement();
    }
    if (m_items && !m_storage)
        ::operator delete(m_items);
    m_items = items;
    m_capacity = capacity;
    m_storage.reset();
    return &m_items[m_count++];
}

SimpleElement* SimpleElements::Item(qsizetype index)
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

const SimpleElement* SimpleElements::Item(qsizetype index) const
{
    return index < 0 || index >= m_count ? nullptr : &m_items[index];
}

void SimpleElements::adopt(SimpleElement* items, qsizetype count, const Storage& storage)
{
    release();
    m_items = items;
    m_count = m_capacity = count;
    m_storage = storage;
}
