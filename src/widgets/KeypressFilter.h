#pragma once

#include <QObject>
#include <QString>

class QInputMethodEvent;
class QLineEdit;

// Passes every key typed into a box through the shared validator for the box's form code or
// section and field: the key it gives back is the one the box receives, 0 swallows the key.
// Letters with an ASCII spelling are typed, and pasted, as that spelling.
class KeypressFilter : public QObject
{
    Q_OBJECT

public:
    // Installs a filter on the box; the box owns it.
    static void install(QLineEdit* box, const QString& sFormName, const QString& sDataField);

    // The text as a box of the field takes it typed or pasted: each character spelt in ASCII
    // ("é" e, "ﬁ" fi) and each character of its spelling through the keystroke filter, control
    // characters and characters outside Windows-1252 dropped; at most `room` characters (-1: no
    // limit), a character's spelling whole or not at all.
    static QString Typed(const QString& sFormName, const QString& sDataField, QStringView text, int room = -1);

    // What an input method commits (a composed letter, a character picked from a list) is taken as
    // typed: the event's text becomes Typed's, at most `room` characters (-1: no limit).
    static void FilterCommit(QInputMethodEvent& event, const QString& sFormName, const QString& sDataField, int room);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeypressFilter(QLineEdit* box, const QString& sFormName, const QString& sDataField);
    QString formName_;
    QString dataField_;
};
