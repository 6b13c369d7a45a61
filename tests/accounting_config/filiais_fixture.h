/*
 * Extends the accounts fixture with two cost centres and three account rows of branch 1. It adds
 * helpers that pick list items by their codes, read the texts of the recorded message boxes and
 * format dates the way the date boxes take them. SetUp seeds only after the base SetUp has run
 * without skipping the test.
 */
#pragma once
// The branch-accounts and export-locks tabs on the real form: branch 1 holds
// three account types, cost centre 7 receives entries and 8 does not.
#include "contas_fixture.h"

#include "platform/dialogos.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"

#include <QDate>

namespace kadrel::teste {

class TesteFiliais : public TesteContas {
protected:
    void SetUp() override
    {
        TesteContas::SetUp();
        if (IsSkipped())
            return;
        executa({
            QStringLiteral("INSERT INTO CTB_CENTRO_CUSTO (CD_EMP, CD_CENTRO_CTB, CD_CENTRO_CTB_REDU, DS_CENTRO_CTB, CNT_LANCTO)"
                           " VALUES (1, 10, 7, 'LOJA SETE', 1), (1, 11, 8, 'SEM LANCAMENTO', 0)"),
            QStringLiteral("INSERT INTO PRC_FILIAL_CNT_CTB (CD_EMP, CD_FILIAL, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED, CD_CENTRO_CTB)"
                           " VALUES (1, 1, 0, '1.1.01', 1101, 10), (1, 1, 2, '1.1.02', 0, NULL), (1, 1, 5, '5.5', 5005, NULL)"),
        });
    }
    // Every item is set, so items whose code is absent get deselected. An empty list clears the
    // selection.
    static void seleciona(ListaItens& l, const QList<qint32>& codigos)
    {
        for (int i = 0; i < l.ListCount(); ++i)
            l.SetSelected(i, codigos.contains(l.ItemData(i)));
    }
    static int indice(const ListaItens& l, qint32 codigo)
    {
        for (int i = 0; i < l.ListCount(); ++i)
            if (l.ItemData(i) == codigo)
                return i;
        return -1;
    }
    // Texts of the message boxes shown so far.
    QStringList textos() const
    {
        QStringList t;
        for (const CaixaMensagem& c : dialogos.Caixas())
            t << c.texto;
        return t;
    }
    // For example, 27 February 2024 gives 27/02/2024.
    static QString dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

};

} // namespace kadrel::teste
