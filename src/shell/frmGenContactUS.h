#pragma once

#include <QDialog>

// How to reach the makers: support e-mail, sales telephone and web site. Opens modeless.
class frmGenContactUS : public QDialog
{
    Q_OBJECT

public:
    explicit frmGenContactUS(QWidget* parent = nullptr);

    static QString supportAddress();
    static QString salesTelephone();
};
