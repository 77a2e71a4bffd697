#pragma once

#include <QWidget>

class QLabel;

// The splash laid over the main window while the program starts.
class frmTWKSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmTWKSplash(QWidget* parent = nullptr);
    QLabel* logo() const { return pbLogo_; }

private:
    QLabel* pbLogo_;
};
