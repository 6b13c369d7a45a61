#pragma once
// The accounting-movement form over lines of CTB_EXP_MOV written straight into
// the test database: branch 1 (accounting code 12) and branch 2 of group ALFA,
// branch 2 also in group BETA, and March 2024.
#include "form_contabil.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kadrel::teste {

// One line of CTB_EXP_MOV; the accounts go on both sides' columns as the
// server writes them.
struct LinhaMov {
    int lanc = 0;
    int filial = 1;
    QString data = QStringLiteral("2024-03-05");
    int movimento = 2;
    QString transa = QStringLiteral("D");
    QString tipo = QStringLiteral("V");
    QString valor = QStringLiteral("100.00");
    QString hist;
    QString contaDeb;
    QString contaCred;
    QString procedimento = QStringLiteral("P_TESTE");
    // Further columns and their SQL values, e.g. "NR_DP, ANO" and "24000005, 2024".
    QString colunas, valores;
};

class TesteMovimentos : public TesteContabil {
protected:
    void SetUp() override;

    void linhas(const QList<LinhaMov>& ls);
    // Group ALFA's branches, March 2024, the kinds ticked in the list.
    void escolhe(const QList<int>& movimentos);
    // Search, then the export command answered "Sim"; the file's bytes ("" when none).
    QByteArray exporta(const QString& nome = QStringLiteral("Mov_01032024_a_31032024.txt"));
    // The grid's rows from 1, each as its columns 0 to 8 joined by "|".
    QStringList linhasGrade() const;
    QString caminho(const QString& nome) const;
    // Every entry's history set to `historico`, the Morvane (or simplified) file of the examples' kinds
    // written again: its lines, each with its CR.
    QList<QByteArray> linhasComHistorico(const QString& historico, bool simplificado);
};

} // namespace kadrel::teste
