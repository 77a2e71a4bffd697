#pragma once

class QAbstractItemView;
class QPoint;
class QString;
class QWidget;
class TwkScreen;

// What a screen asks of the window it stands in: navigation, the other screens, the document
// area's scrolling, the record menus, the hot keys and the caption. The main window implements it;
// screens and their wiring reach the window only through it.
class ScreenHost
{
public:
    // The pop-up menus of the list screens, each with "New", "Edit" and "Delete". The chosen item
    // goes to the screen that put the menu up.
    enum class RecordMenu
    {
        User,
        Company,
        Recipient
    };

    virtual ~ScreenHost() = default;

    // The host whose window the widget stands in; nullptr when it stands in none.
    static ScreenHost* Containing(const QWidget* widget);
    // The same, or for a screen made before the host takes it in, the program's host; nullptr when
    // there is none.
    static ScreenHost* Of(const QWidget* widget);

    // The host's window: the parent of the windows a screen's operations open.
    virtual QWidget* hostWindow() = 0;

    // Shows the screen of a navigation item. Refused, with a message, while a screen is creating,
    // editing or correcting a record.
    virtual void xpbMainMenu_ItemClick(const QString& itemKey) = 0;
    // The screen of that id once it was made; nullptr before.
    virtual TwkScreen* screen(int id) const = 0;

    // The document area's inner height, in twips: what a tall screen is measured against.
    virtual int ScaleHeight() const = 0;
    // Scrolls the document area so that the active screen's top edge stands topTwips below the
    // area's top (0: back at the top; below 0: scrolled up), as far as the screen's height allows.
    virtual void SetActiveScreenTop(int topTwips) = 0;

    // The recipients screen's hot keys: on while that screen is active and the HotKeys switch is on.
    virtual void setHotKeysActive(bool on) = 0;
    virtual void PopupRecordMenu(RecordMenu menu, TwkScreen* screen, const QPoint& globalPos) = 0;
    // Puts the record menu of the screen up over its list: with the right button where it was
    // pressed, and from the keyboard (the Menu key, Shift+F10) at the list's current row.
    static void OfferRecordMenu(QAbstractItemView* list, TwkScreen* screen, RecordMenu menu);
    // The window's caption for the active company.
    virtual void SetMainCaption(const QString& companyId, const QString& name1, const QString& name2) = 0;
};
