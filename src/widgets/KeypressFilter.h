#pragma once

#include <QObject>
#include <QString>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeypressFilter(QLineEdit* box, const QString& sFormName, const QString& sDataField);
    QString formName_;
    QString dataField_;
};
