#pragma once

#include "forms/PanelTable.h"

#include <QRect>
#include <array>
#include <vector>

// Where everything of an entry panel stands, in twips, worked out from its row of the panel table
// the way the paper form is drawn: the payer block at the top left with the recipient block under
// it, and the numbered boxes in the form's order in two box columns right of them (continuing in
// three columns across the whole width below the recipient block). Title, year and "Foreign
// Address?" stand across the top right, or in right-hand cells of the first box rows where the form
// puts them there. The boxes' placement hints (PanelTable::BoxFlag) put a box in the right column,
// start a line of equal cells, keep it in the left column or in the recipient's city line. Each box
// sits in a thin-bordered cell with its caption at the top and its entry at the foot, level with the
// entries of the other cells of its row.
struct PanelLayout
{
    static constexpr int kWidth = 11400;
    static constexpr int kBoxHeight = 285;
    static constexpr int kLineHeight = 195; // one line of caption text
    static constexpr int kCheckSize = 240;
    static constexpr int kDollarWidth = 150;

    struct Placed
    {
        QRect cell; // the bordered cell
        QRect caption; // the printed caption (empty for a recipient entry)
        QRect input; // the box, check box or option pair
        QRect dollar; // the "$" before an amount
    };

    // The form's entries, index for index with spec.boxes.
    std::vector<Placed> boxes;

    // Fixed parts.
    QRect title, year, foreign;
    QRect payerCaption, payerTinCaption, recipTinCaption, recipNameCaption, streetCaption, cityCaption, accountCaption;
    std::array<QRect, 13> payer {}; // lblCompInfo by index
    std::array<QRect, 8> recipient {}; // TaxID .. AccountNum, as kRecipientBoxes
    std::vector<QRect> borders; // the thin cell borders of the payer and recipient blocks
    // Printed texts that only some forms have (captions over the payer's lines).
    std::vector<std::pair<QRect, std::string_view>> extraCaptions;
    // The City box's width while the address is foreign.
    int foreignCityWidth = 0;
    int height = 0;

    static PanelLayout of(const PanelTable::PanelSpec& spec);
    // Lines of caption text a width of twips takes, estimated at the panel's small font.
    static int captionLines(std::string_view caption, int width);
    // The same for letters of another width (twips).
    static int captionLines(std::string_view caption, int width, int charWidth);
};
