#pragma once
#include "core/estado.h"
#include "platform/ado.h"
#include "platform/valor.h"
#include "platform/widgets/grade_vetor.h"

#include <QString>

namespace kadrel {

// The current company's code as it goes into the configuration's statements.
inline QString EmpresaSql()
{
    return QString::number(EstadoDoCore().EmpresaAtual);
}
// A value's text without the blanks around it; nothing for a blank value.
inline QString TextoAparado(const QVariant& v)
{
    return TextoDoValor(v).trimmed();
}
// A cell of a grid's array, or a field of the current row, as text.
inline QString Celula(const VetorGrade& v, int linha, int coluna)
{
    return TextoDoValor(v.Value(linha, coluna));
}
inline QString TextoCampo(const ado::Recordset& rs, const QString& nome)
{
    return TextoDoValor(rs.Fields(nome).Value());
}

} // namespace kadrel
