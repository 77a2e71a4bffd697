#pragma once

#include <QWidget>

class QVBoxLayout;
class QPushButton;

// The navigation bar on the left of the main window: groups, each with a caption and a description
// line, holding items that stand for screens. Every part of the program finds an item by its group
// key and then its item key. A click on an item raises itemClicked; pointing at a group or an item,
// or Tab to an item, raises sectionPointed, which drives the section help.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    void addGroup(const QString& key, const QString& caption, const QString& description);
    // Adds an item at the end of its group; false when the group does not exist or already holds the key.
    bool addItem(const QString& groupKey, const QString& itemKey, const QString& caption);
    bool removeItem(const QString& groupKey, const QString& itemKey);
    void setGroupVisible(const QString& groupKey, bool visible);
    // Not hidden (the bar itself may not be on screen yet).
    bool groupVisible(const QString& groupKey) const;

    QStringList groupKeys() const;
    QString groupCaption(const QString& groupKey) const;
    QString groupDescription(const QString& groupKey) const;
    QStringList itemKeys(const QString& groupKey) const;
    QString itemCaption(const QString& groupKey, const QString& itemKey) const;
    // The item's button, for tests and keyboard focus; nullptr when there is none.
    QPushButton* item(const QString& groupKey, const QString& itemKey) const;

signals:
    void itemClicked(const QString& itemKey);
    // groupKey or itemKey may be empty: pointing at a group's header names the group only.
    void sectionPointed(const QString& groupKey, const QString& itemKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group;
    Group* group(const QString& key) const;

    QVBoxLayout* layout_;
    std::vector<std::unique_ptr<Group>> groups_;
};
