#pragma once

#include <QString>

// A payee's account number as the FIRE payee record holds it. The IRS tells two returns of one
// payee apart by what the file says, so two account numbers the file writes alike are one account
// wherever the program asks whether a recipient is a payee it has already filed.
namespace PayeeAccount {

// The positions of the account number in the payee record.
inline constexpr int kFileWidth = 20;

// The account number as the file holds it: spelt in ASCII as every file text is (accents and
// characters without an ASCII spelling as the writer treats them), upper-cased, cut to the
// record's width, without the blanks around it.
QString InFile(const QString& accountNum);

// One account: the file holds both alike.
bool Same(const QString& a, const QString& b);

} // namespace PayeeAccount
