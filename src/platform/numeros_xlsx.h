#pragma once
// The workbook writer prints numbers with 16 significant digits, so a value
// such as 68.6 reaches the sheet as "68.59999999999999".
#include <QByteArray>

namespace kadrel {

// The `.xlsx` workbook again with the numbers of its sheets in the shortest
// text that reads back as the same value: "68.6". A workbook whose numbers are
// short already, or that this cannot read, is given back unchanged.
QByteArray NumerosCurtosNaPlanilha(const QByteArray& xlsx);

} // namespace kadrel
