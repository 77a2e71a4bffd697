#pragma once

#include <QString>
#include <stdexcept>

// A failure of the cipher services: a number of our own and a description that a user can read.
// Neither ever holds a password, key or pass phrase.
class CipherError : public std::runtime_error
{
public:
    enum Code
    {
        SourceUnreadable = 1, // the input file cannot be opened or read
        TargetUnwritable = 2, // the output file cannot be written
        NotCipherText = 3, // the input is not something these services wrote
        WrongKeyOrDamaged = 4, // authentication failed: wrong password or key, or altered data
        KeyFileMissing = 5, // public.key or private.key is not there
        KeyFileUnreadable = 6, // a key file cannot be loaded (damaged, or a wrong pass phrase)
        CryptoFailure = 7, // the crypto library refused an operation
    };

    CipherError(Code code, const QString& description)
        : std::runtime_error(description.toStdString())
        , code_(code)
        , description_(description)
    { }

    Code code() const { return code_; }
    // What a message shows: the number is for the code that tells the failures apart, not for
    // the reader.
    const QString& description() const { return description_; }

private:
    Code code_;
    QString description_;
};
