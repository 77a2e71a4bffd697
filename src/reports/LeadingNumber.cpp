#include "reports/LeadingNumber.h"

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        sign = text[i] == u'-' ? -1 : 1;
        ++i;
    }
    double value = 0;
    double scale = 0; // > 0 once past the decimal point
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (scale > 0) {
                scale /= 10;
                value += (c.unicode() - '0') * scale;
            } else {
                value = value * 10 + (c.unicode() - '0');
            }
        } else if (c == u'.' && scale == 0) {
            scale = 1;
        } else {
            break;
        }
    }
    return sign * value;
}
