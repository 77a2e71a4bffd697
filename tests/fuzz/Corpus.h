#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The inputs the fuzz entry points start from, written by the test code: a small seed corpus of
// sound inputs of each reader, and the reproducers of faults once found in it.
namespace Corpus {

struct Input
{
    QString name;
    QByteArray bytes;
};

QList<Input> Seeds(const char* target);
QList<Input> Reproducers(const char* target);

} // namespace Corpus
