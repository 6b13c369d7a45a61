// The payments' documents go to their titles' statements in short lists.
#include "accounting_layouts/arquivo_prosoft.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace Qt::StringLiterals;

// Every text once, no list longer than its size unless one key's texts are,
// and the texts the server takes for one title (case, trailing blanks) in the
// same list, so that the first row of a title is the first its statement gives.
TEST(ProsoftTitulos, DocumentsGoInListsThatKeepATitleTogether)
{
    std::map<QString, QSet<QString>> documentos;
    for (int i = 0; i < 1234; ++i)
        documentos[u"NF"_s + QString::number(i)].insert(u"NF"_s + QString::number(i));
    // A key of three texts at the first list's end, one of seven, larger than a list of five.
    documentos[u"NF1007"_s] = {u"NF1007"_s, u"nf1007"_s, u"NF1007 "_s};
    QSet<QString> muitos;
    for (int i = 0; i < 7; ++i)
        muitos.insert(u"X"_s + QString(i, u' '));
    documentos[u"X"_s] = muitos;
    struct Caso {
        qsizetype tamanho;
        qsizetype listas;
    };
    // 1,243 texts: lists of 500, of 5 (the seven of one key in a list of their own), all in one.
    for (const Caso c : {Caso{500, 3}, Caso{5, 0}, Caso{2000, 1}}) {
        const QList<QStringList> listas = prosoft::ListasDocumentos(documentos, c.tamanho);
        if (c.listas > 0)
            EXPECT_EQ(listas.size(), c.listas) << c.tamanho;
        else
            EXPECT_GE(listas.size(), 1243 / 5) << c.tamanho;
        QStringList todos;
        for (const QStringList& l : listas) {
            EXPECT_TRUE(l.size() <= c.tamanho || l.size() == 7) << l.size();
            todos += l;
            const qsizetype variantes = l.count(u"NF1007"_s) + l.count(u"nf1007"_s) + l.count(u"NF1007 "_s);
            EXPECT_TRUE(variantes == 0 || variantes == 3) << c.tamanho;
            const qsizetype x = std::count_if(l.cbegin(), l.cend(),
                                              [](const QString& t) { return t.startsWith(u'X'); });
            EXPECT_TRUE(x == 0 || x == 7) << c.tamanho;
        }
        EXPECT_EQ(todos.size(), 1234 + 2 + 7);
        EXPECT_EQ(QSet<QString>(todos.cbegin(), todos.cend()).size(), todos.size());
    }
}
