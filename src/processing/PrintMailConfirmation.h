#pragma once

#include <QString>
#include <functional>
#include <optional>

// Having the processing service send an order's customer the print-and-mail confirmation e-mail
// (SendEM, Type "PrintConf") with the operator's own message, and noting it on the order.
namespace PrintMailConfirmation {

// Appends the order note; false when it could not be written (the appender has said why).
using NoteAppender = std::function<bool(const QString& orderId, const QString& text)>;

// Asks the operator for the message (cancel: nothing happens), then sends it. An order without an
// id or customer sends nothing. False when nothing was sent or the note could not be written.
bool Send(const QString& orderId, const QString& customerId, const NoteAppender& appendNote);

// The sending itself, with the message already typed.
bool SendMessage(
    const QString& orderId, const QString& customerId, const QString& message, const NoteAppender& appendNote);

} // namespace PrintMailConfirmation
