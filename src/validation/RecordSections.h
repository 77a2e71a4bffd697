#pragma once

#include "validation/FieldSection.h"

// The field sections of the records that are not IRS forms.
namespace RecordSections {

const FieldSection& AddlInfo(); // the 12 additional-information lines of a recipient
const FieldSection& Registration(); // the contact block
const FieldSection& Company(); // a company (filer)
const FieldSection& PrePay(); // the card prepayment form
const FieldSection& TwkOrders(); // orders, payments, messages, order notes, customers
const FieldSection& TwkFBatches(); // the FIRE batch header

} // namespace RecordSections
