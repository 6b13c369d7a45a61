#pragma once
// The workbook writer prints numbers with 16 significant digits, so a value
// such as 68.6 reaches the sheet as "68.59999999999999".
#include <QByteArray>

namespace kadrel::cubo {

// The `.xlsx` workbook again with the numbers of its sheets written with at
// most 15 significant digits (as a spreadsheet keeps them): "68.6". A workbook
// this cannot read is given back unchanged.
QByteArray NumerosCurtosNaPlanilha(const QByteArray& xlsx);

} // namespace kadrel::cubo
