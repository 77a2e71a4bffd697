#pragma once

#include "data/cTWK.h"

// The MaskTaxID switch and the field cipher of the shared cTWK, put back when it goes.
class TwkSwitches
{
public:
    TwkSwitches()
        : defaults_(cTWK::Instance().Defaults)
        , cipher_(cTWK::Instance().RecipientCipher())
    { }
    ~TwkSwitches()
    {
        cTWK::Instance().Defaults = defaults_;
        cTWK::Instance().SetFieldCipher(cipher_);
    }
    void mask(const QString& value)
    {
        cDefault d;
        d.DefaultID = QStringLiteral("MaskTaxID");
        d.DValue = value;
        cTWK::Instance().Defaults = {d};
    }

private:
    QList<cDefault> defaults_;
    const FieldCipher* cipher_;
};
