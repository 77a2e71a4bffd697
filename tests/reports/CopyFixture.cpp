#include "CopyFixture.h"

class CopyRecord::Item final : public FormFixupField
{
public:
    Item(const CopyItem& item, QString value)
        : item_(item)
        , home_(item.rect)
        , value_(std::move(value))
    { }
    QString Name() const override { return item_.name; }
    QString Value() const override { return value_; }
    void SetValue(const QString& value) override { value_ = value; }
    QString Format() const override { return item_.format; }
    QRect Rect() const override { return item_.rect; }
    void SetLeft(int twips) override { item_.rect.moveLeft(twips); }
    void SetTop(int twips) override { item_.rect.moveTop(twips); }
    QRect HomeRect() const override { return home_; }
    void ClearPicture() override { value_.clear(); }

private:
    CopyItem item_;
    QRect home_;
    QString value_;
};

CopyRecord::CopyRecord(const CopyReport& report, const QHash<QString, QString>& row)
    : name_(report.name)
    , section_(report.sectionWidth(), report.sectionHeight())
{
    for (const CopyItem& i : report.items)
        if (i.kind == CopyItem::Kind::Field || i.kind == CopyItem::Kind::Picture)
            fields_.push_back(std::make_unique<Item>(i, i.bind.isEmpty() ? i.text : row.value(i.bind)));
}

CopyRecord::~CopyRecord() = default;

FormFixupField* CopyRecord::Field(int index)
{
    return index >= 0 && index < int(fields_.size()) ? fields_[std::size_t(index)].get() : nullptr;
}

FormFixupField* CopyRecord::Field(const QString& name)
{
    for (auto& f : fields_)
        if (f->Name() == name)
            return f.get();
    return nullptr;
}
