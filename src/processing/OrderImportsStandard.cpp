#include "processing/OrderImports.h"

OrderImports OrderImports::standard()
{
    return OrderImports {};
}
