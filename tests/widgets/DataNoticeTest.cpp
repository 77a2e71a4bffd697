#include "widgets/DataNotice.h"

#include <gtest/gtest.h>
#include <memory>

// A notice marks the screens listening to one of its kinds and no other; a mark is taken once;
// a mark that is gone (its screen closed) is never touched; a screen's own write does not mark it.
TEST(DataNotice, MarksTheListenersOfItsKindsUntilTheyTakeIt)
{
    StaleMark orders({DataKind::Orders});
    StaleMark customers({DataKind::Customers, DataKind::Payments});
    auto gone = std::make_unique<StaleMark>(std::initializer_list<DataKind> {DataKind::Orders});
    gone.reset();

    DataNotice::Send({DataKind::Payments});
    EXPECT_FALSE(orders.isSet());
    EXPECT_TRUE(customers.isSet());

    DataNotice::Send({DataKind::Companies, DataKind::Orders});
    EXPECT_TRUE(orders.take());
    EXPECT_FALSE(orders.take()) << "taken once";
    EXPECT_TRUE(customers.take());
    EXPECT_FALSE(customers.isSet());

    // A screen's own write leaves its own mark alone, and only while it lasts.
    StaleMark otherOrders({DataKind::Orders});
    {
        const StaleMark::OwnWrite own(&orders);
        DataNotice::Send({DataKind::Orders});
    }
    EXPECT_FALSE(orders.isSet());
    EXPECT_TRUE(otherOrders.take());
    DataNotice::Send({DataKind::Orders});
    EXPECT_TRUE(orders.take());
}
