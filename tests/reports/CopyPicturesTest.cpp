#include "CopySketch.h"
#include "support/TestPaths.h"

#include "data/cTWK.h"
#include "forms/FormCatalogue.h"
#include "reports/CopyLayout.h"
#include "reports/PrintedFormFixups.h"
#include "reports/PrintCopies.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(CopyPictures, OneCopyOfEachForm)
{
    const QString folder = QStringLiteral(TARNWICK_TEST_BUILD_DIR) + QStringLiteral("/copies");
    QDir().mkpath(folder);
    const QString wide = QString(40, u'W');
    for (const FormEntry& form : FormCatalogue::kForms) {
        const QString id = FormCatalogue::toQString(form.formId);
        QStringList captions = PrintCopies::Captions(id, "2012").captions;
        const auto list = PrintCopies::Captions(id, "2012");
        const QString caption = list.captions[list.selected];
        const CopyReport r = CopyLayout::Build("2012", id, caption);
        QHash<QString, QString> row = {{"D.TaxID", "123456789"}, {"TINType", "2"}, {"D.Name1", wide},
            {"D.Name2", "Second Name Line"}, {"D.Address1", "1234 Long Street Name Apt 5"}, {"D.City", "Portland"},
            {"D.State", "OR"}, {"D.ZipCode", "972011234"}, {"A.Name1", wide}, {"A.Name2", "Payer Two"},
            {"A.Address1", "1 Payer Way"}, {"A.City", "Salem"}, {"A.State", "OR"}, {"A.ZipCode", "97301"},
            {"A.TaxID", "931234567"}, {"TelephoneNumber", "5035551212"}, {"TelephoneExtension", "12"},
            {"AccountNum", "ACCT-0001"}, {"CorrectedReturn", "G"}};
        for (const FormField& f : form.fields)
            row.insert(CopyLayout::DetailBind(FormCatalogue::toQString(f.key)),
                f.amount ? QStringLiteral("999999999.99") : QStringLiteral("Text value"));
        CopyRecord rec(r, row);
        try {
            PrintedFormFixups(cTWK::Instance(), QString()).FormatFormSection(rec);
        } catch (const FormFixupError&) {
        }
        EXPECT_TRUE(SketchCopy(r, rec).save(folder + u'/' + r.name + QStringLiteral(".png")));
    }
}

} // namespace
