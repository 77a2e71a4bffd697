#pragma once

#include "data/cTWKPayments.h"

#include <QStringList>
#include <optional>

class cTWK;

// The payments screen's one write: the operator's comment on a payment, stamped. Nothing else of
// the row changes, so a card number or amount as the screen shows it is never written back.
class PaymentEdit
{
public:
    // The lines a save is refused on, in order; empty when it may be written.
    static QStringList Problems(const cTWKPayments& typed);
    static std::optional<cTWKPayments> SaveComment(const cTWKPayments& current, const QString& comment, cTWK& twk);
};
