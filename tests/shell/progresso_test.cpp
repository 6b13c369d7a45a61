#include "shell/progresso.h"
#include "shell/execucao_form.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// A clock the test moves: each row takes the time it is told.
struct RelogioDeTeste {
    qint64 ms = 1'000'000;
    RelogioDeTeste()
    {
        progresso::DefineRelogio([this] { return ms; });
    }
    ~RelogioDeTeste() { progresso::DefineRelogio({}); }
    RelogioDeTeste(const RelogioDeTeste&) = delete;
    RelogioDeTeste& operator=(const RelogioDeTeste&) = delete;
};

// Counts the repaints a widget gets.
class Pinturas : public QObject {
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

// A shown form with a bar and a label, as a run's form.
struct Tela {
    QWidget form;
    QProgressBar* barra = new QProgressBar;
    QLabel* rotulo = new QLabel;
    Pinturas pinturasBarra, pinturasRotulo;
    Tela()
    {
        auto* l = new QVBoxLayout(&form);
        l->addWidget(barra);
        l->addWidget(rotulo);
        form.resize(400, 100);
        form.show();
        QApplication::processEvents();
        barra->installEventFilter(&pinturasBarra);
        rotulo->installEventFilter(&pinturasRotulo);
    }
};

} // namespace

// A run that reports every row hands its bar and label at most one change a
// tick, whatever the rows cost: what the widgets get and repaint is bounded
// by the ticks the run lasted, not by its rows; at its end the bar shows the
// last value.
TEST(Progresso, RowsReportedAreShownOnceATick)
{
    struct Caso {
        int linhas;
        qint64 microssegundosPorLinha;
    };
    for (const Caso& c : {Caso{20000, 10}, Caso{20000, 100}, Caso{2000, 1000}, Caso{300, 250000}}) {
        SCOPED_TRACE(testing::Message() << c.linhas << " rows of " << c.microssegundosPorLinha << " us");
        RelogioDeTeste relogio;
        Tela tela;
        const progresso::Contagem antes = progresso::Contado();
        const qint64 inicio = relogio.ms;
        qint64 us = 0;
        progresso::Faixa(tela.barra, 0, c.linhas);
        int voltas = 0;
        for (int r = 1; r <= c.linhas; ++r) {
            us += c.microssegundosPorLinha;
            relogio.ms = inicio + us / 1000;
            progresso::Valor(tela.barra, r);
            progresso::Texto(tela.rotulo, u"Linha %1"_s.arg(r));
            if (DeixaEventosRodaremNaVez(&tela.form))
                ++voltas;
        }
        progresso::Mostra();
        const qint64 tiques = (relogio.ms - inicio) / progresso::Intervalo + 1;
        const progresso::Contagem depois = progresso::Contado();
        // Range and value each count as handed over.
        EXPECT_LE(depois.valores - antes.valores, 2 * (tiques + 1));
        EXPECT_LE(depois.textos - antes.textos, tiques + 1);
        EXPECT_LE(depois.sincronias - antes.sincronias, tiques);
        EXPECT_LE(voltas, 2 * tiques);
        EXPECT_GE(voltas, 1);
        EXPECT_LE(tela.pinturasBarra.n, 2 * (tiques + 1));
        EXPECT_EQ(tela.barra->value(), c.linhas);
        EXPECT_EQ(tela.rotulo->text(), u"Linha %1"_s.arg(c.linhas));
        // The bar moved during the run when it lasted several ticks.
        if (tiques > 3) {
            EXPECT_GT(depois.mostras - antes.mostras, 2);
        }
    }
}

// The message loop's round trips to the display follow the pace, however
// often a work lets the loop run.
TEST(Progresso, RoundTripsFollowThePace)
{
    RelogioDeTeste relogio;
    Tela tela;
    const progresso::Contagem antes = progresso::Contado();
    const qint64 inicio = relogio.ms;
    for (int i = 0; i < 5000; ++i) {
        relogio.ms = inicio + i / 10; // ten turns a millisecond
        DeixaEventosRodarem(&tela.form);
    }
    const qint64 tiques = (relogio.ms - inicio) / progresso::Intervalo + 1;
    EXPECT_LE(progresso::Contado().sincronias - antes.sincronias, tiques);
    EXPECT_GE(progresso::Contado().sincronias - antes.sincronias, tiques - 1);
}

// What other code sets on a widget after a run kept a value for it stays:
// the kept value is not shown over it (a run's end sets its bar back).
TEST(Progresso, AWidgetSetMeanwhileKeepsWhatItWasSet)
{
    RelogioDeTeste relogio;
    Tela tela;
    tela.barra->setRange(0, 100);
    progresso::Valor(tela.barra, 10);      // shown: the first of its tick
    progresso::Valor(tela.barra, 40);      // kept for the next tick
    progresso::Texto(tela.rotulo, u"b"_s); // kept: the tick has shown the bar
    ASSERT_EQ(tela.barra->value(), 10);
    ASSERT_EQ(tela.rotulo->text(), QString());
    tela.barra->setValue(0);
    tela.rotulo->setText(u"fim"_s);
    relogio.ms += progresso::Intervalo;
    progresso::Mostra();
    EXPECT_EQ(tela.barra->value(), 0);
    EXPECT_EQ(tela.rotulo->text(), u"fim"_s);
    // A widget gone while a value was kept for it is passed over.
    auto* outra = new QProgressBar(&tela.form);
    progresso::Valor(outra, 5);
    progresso::Valor(outra, 6);
    delete outra;
    progresso::Mostra();
}

// Other code sets a widget directly while a value is kept for it, and the
// run then reports a new one in the same tick: the widget ends showing the
// latest, whoever gave it (the value it showed before included); a field
// nobody set since shows what was reported for it; a field set directly keeps
// that set when only another field of the widget is reported after it.
TEST(Progresso, AValueReportedAfterADirectSetIsShown)
{
    struct Caso {
        const char* nome;
        std::function<void(Tela&)> direto; // what other code sets
        std::function<void(Tela&)> relata; // then what the run reports
        int valor, maximo;                 // what the bar shows at the end
        QString texto;                     // and the label
    };
    const std::vector<Caso> casos = {
        {"value", [](Tela& t) { t.barra->setValue(0); }, [](Tela& t) { progresso::Valor(t.barra, 50); }, 50, 200,
         u"b"_s},
        {"value it showed", [](Tela& t) { t.barra->setValue(0); }, [](Tela& t) { progresso::Valor(t.barra, 10); }, 10,
         200, u"b"_s},
        {"range",
         [](Tela& t) {
             t.barra->setRange(0, 1);
             t.barra->setValue(0);
         },
         [](Tela& t) {
             progresso::Maximo(t.barra, 300);
             progresso::Valor(t.barra, 60);
         },
         60, 300, u"b"_s},
        {"value, then the range reported", [](Tela& t) { t.barra->setValue(0); },
         [](Tela& t) { progresso::Maximo(t.barra, 300); }, 0, 300, u"b"_s},
        {"range, then the value reported", [](Tela& t) { t.barra->setRange(0, 1000); },
         [](Tela& t) { progresso::Valor(t.barra, 70); }, 70, 1000, u"b"_s},
        {"text", [](Tela& t) { t.rotulo->setText(u"direto"_s); }, [](Tela& t) { progresso::Texto(t.rotulo, u"c"_s); },
         40, 200, u"c"_s},
        {"text it showed", [](Tela& t) { t.rotulo->setText(u"direto"_s); },
         [](Tela& t) { progresso::Texto(t.rotulo, QString()); }, 40, 200, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RelogioDeTeste relogio;
        Tela tela;
        tela.barra->setRange(0, 100);
        progresso::Valor(tela.barra, 10);      // shown: the first of its tick
        progresso::Maximo(tela.barra, 200);    // kept for the next tick
        progresso::Valor(tela.barra, 40);      // kept
        progresso::Texto(tela.rotulo, u"b"_s); // kept
        ASSERT_EQ(tela.barra->value(), 10);
        ASSERT_EQ(tela.rotulo->text(), QString());
        c.direto(tela);
        c.relata(tela);
        relogio.ms += progresso::Intervalo;
        progresso::Mostra();
        EXPECT_EQ(tela.barra->value(), c.valor);
        EXPECT_EQ(tela.barra->maximum(), c.maximo);
        EXPECT_EQ(tela.rotulo->text(), c.texto);
    }
}

// A value kept when the run stops reporting is shown once the message loop
// runs past its tick (a box, the main loop), and at the end of the command.
TEST(Progresso, WhatIsKeptIsShownAtTheEndOfTheCommand)
{
    RelogioDeTeste relogio;
    Tela tela;
    tela.barra->setRange(0, 100);
    {
        const TrabalhoDoForm trabalho(&tela.form);
        progresso::Valor(tela.barra, 10);
        progresso::Valor(tela.barra, 70);
        EXPECT_EQ(tela.barra->value(), 10);
    }
    EXPECT_EQ(tela.barra->value(), 70);
}
