// The demo company as the README describes it.
#include "demo_aberto.h"

#include "core/estado.h"

#include <QFile>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

class DemoDados : public teste::DemoAberto {};

} // namespace

TEST_F(DemoDados, OReadmeNomeiaOMesAsFiliaisEAEscala)
{
    ASSERT_TRUE(janela->Carrega(QString()));
    QFile arquivo(QStringLiteral(KADREL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(arquivo.readAll());
    // The month of the coupons, from its first day to its last.
    const QDate primeiro = consulta(u"SELECT MIN(DT_VD) FROM PDV_VD"_s).toDate();
    const QDate ultimo = consulta(u"SELECT MAX(DT_VD) FROM PDV_VD"_s).toDate();
    ASSERT_TRUE(primeiro.isValid() && ultimo.isValid());
    EXPECT_EQ(primeiro.month(), ultimo.month());
    const QString periodo = QDate(primeiro.year(), primeiro.month(), 1).toString(u"dd/MM/yyyy"_s) + u" to "_s
        + QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth()).toString(u"dd/MM/yyyy"_s);
    EXPECT_TRUE(readme.contains(periodo)) << periodo.toStdString();
    EXPECT_TRUE(readme.contains(u"March\n2025"_s) || readme.contains(u"March 2025"_s));
    // Every branch by its code and name; the coupons are the head office's.
    const int filiais = consulta(u"SELECT COUNT(*) FROM PRC_FILIAL WHERE CD_EMP = 1"_s).toInt();
    ASSERT_GT(filiais, 1);
    for (int f = 1; f <= filiais; ++f) {
        const QString nome =
            consulta(u"SELECT NM_FANT FROM PRC_FILIAL WHERE CD_EMP = 1 AND CD_FILIAL = %1"_s.arg(f)).toString();
        EXPECT_TRUE(readme.contains(u"| %1 | %2"_s.arg(f).arg(nome))) << nome.toStdString();
    }
    EXPECT_EQ(consulta(u"SELECT COUNT(*) FROM PDV_VD WHERE CD_FILIAL <> 1"_s).toInt(), 0);
    EXPECT_TRUE(readme.contains(u"coupons and Z reductions are the head office's"_s));
    EXPECT_TRUE(readme.contains(u"`kadrel-demo --escala N`"_s));
}
