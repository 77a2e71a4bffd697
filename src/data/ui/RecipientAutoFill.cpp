#include "data/ui/RecipientAutoFill.h"

#include "app/DbConnection.h"
#include "app/SqlDialect.h"
#include "data/FieldCipher.h"
#include "data/RowReader.h"
#include "data/cTWK.h"
#include "forms/ui/irsfPanel.h"

#include <QCheckBox>
#include <QLineEdit>

namespace RecipientAutoFill {

RecipientFill Lookup()
{
    return [](const ControlArray<QLineEdit>& txtArray, const ControlArray<QCheckBox>& cbObj, const QString& sDataField,
               const QString& sRecipData) {
        if (sDataField != u"TaxID" || sRecipData.size() != 9)
            return false;
        cTWK& twk = cTWK::Instance();
        DbConnection* db = twk.Connection();
        if (!db)
            return false;
        const FieldCipher* cipher = twk.RecipientCipher();
        // Every company's recipients are looked at, on every key released in a full TIN box: the
        // TIN is found by the index, as stored (nine digits, or their cipher text).
        const SqlStatement st {
            QStringLiteral("SELECT * FROM \"Recipient\" WHERE \"TaxID\" = ? ORDER BY CASE WHEN \"CompanyID\" = ? "
                           "THEN 0 ELSE 1 END, \"CompanyID\", \"FormID\", \"BatchID\", \"Seq\"")
                + db->dialect().limit(1),
            {cipher ? cipher->Encrypt(sRecipData) : sRecipData, twk.CurrentCompany.CompanyID}};
        std::optional<QSqlQuery> q = db->select(st);
        if (!q || !q->next())
            return false;
        cRecipient r;
        r.Read(RowReader(q->record()));
        if (!r.DecryptRecipient(cipher))
            return false;
        // The account number is the user's own for this recipient: it is left as typed.
        SetTextByField(txtArray, QStringLiteral("TaxID"), irsfPanel::TinShown(r.TaxID, r.TINType));
        SetCheckByField(cbObj, QStringLiteral("ForeignCountry"), r.ForeignCountry.trimmed().toUpper());
        const std::pair<const char*, const QString*> fields[] = {{"Name1", &r.Name1}, {"Name2", &r.Name2},
            {"Address1", &r.Address1}, {"City", &r.City}, {"State", &r.State}, {"ZipCode", &r.ZipCode}};
        for (const auto& [key, value] : fields)
            SetTextByField(txtArray, QString::fromLatin1(key), *value);
        return true;
    };
}

} // namespace RecipientAutoFill
