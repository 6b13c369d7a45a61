#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>

namespace kadrel {

// Rows read from the database in the plain form that the list controls load:
// field names and, per row, one value per field. A data combo or a value list
// is filled from it; a recordset hands its rows over in this form.
struct LinhasDados {
    QStringList campos;
    QList<QVariantList> linhas;

    bool vazio() const { return linhas.isEmpty(); }
    // Position of a field by name, case-insensitive; -1 when absent.
    int indiceCampo(const QString& nome) const;
};

} // namespace kadrel
