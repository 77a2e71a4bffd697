#pragma once

#include <QDialog>
#include <QMap>

#include <memory>

class QLineEdit;
class QPushButton;
class QSettings;
class FireTransmitter;

// Transmitter Details, opened from the FIRE Files screen: the transmitter and software-vendor
// values every FIRE file's transmitter record carries (the [FIRETransmitter] group of the
// operator's settings). Save writes them only when every required one is filled in and the
// numbers are well formed; otherwise it names what is missing or wrong and writes nothing.
class frmProcTransmitter : public QDialog
{
    Q_OBJECT

public:
    explicit frmProcTransmitter(QWidget* parent = nullptr);

    // The operator's settings store, where the FIRE run reads the values.
    static std::unique_ptr<QSettings> Store();
    // Opens the dialog; true when saved.
    static bool Run(QWidget* parent);

    // True when saved (and the dialog accepted).
    bool cmdSave_Click();

    // The box of a setting by its T_ name ("T_TransTIN").
    QLineEdit* box(const QString& name) const { return boxes_.value(name); }

private:
    FireTransmitter fromBoxes() const;

    QMap<QString, QLineEdit*> boxes_;
};
