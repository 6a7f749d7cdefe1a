/*
 * Builds the monitor report as a plain description and runs no query: fixed texts come from the
 * labels, while each Campo names a dataset column for the report layer to fill. The title row and
 * the detail row repeat the same five widths (40, 20, 18, 90, 25), so a change to one must be made
 * in the other or titles and values stop lining up.
 */
#include "reporting/contabil/RelatorioContabil.h"

#include "data/Tdm.h"
#include "reporting/contabil/DmRegistrosContabeis.h"

#include <QDate>

#define Q QStringLiteral

TRelatorio ppMonitorContabil(const TRelatorioMonitorContabil& labels)
{
    TRelatorio r;
    r.nome = Q("ppMonitorContabil");
    r.titulo = Q("Monitor de Registros(Contabil)");
    r.papel = TPapel::Carta;
    r.margem = 6.35;
    TBanda& c = r.cabecalho;
    c.tamanhoFonte = 10;
    c.Linha({Texto(labels.lblPrefeitura).Negrito().Alinha(Qt::AlignHCenter)});
    c.Linha({Texto(r.titulo).Negrito().Alinha(Qt::AlignHCenter)});
    c.Linha({Texto(Q("Periodo:"), 18), Texto(labels.lblPeriodo, 60).Negrito(), Texto(Q("Situação:"), 20),
             Texto(labels.lblSituacao).Negrito()});
    c.Regra();
    c.Linha({Texto(Q("Periodo"), 40), Texto(Q("Empresa"), 20), Texto(Q("Enviou"), 18), Texto(Q("Protocolo"), 90),
             Texto(Q("Data Envio"), 25)});

    // Grouped by the entity's code, though the name is printed: two entities with the same name
    // have different group values.
    TGrupo entidade;
    entidade.campo = Q("EMPRESA");
    entidade.cabecalho.moldura = true;
    entidade.cabecalho.Linha({Texto(Q("Entidade:"), 20), Campo(Q("EMPRESANOME")).Negrito()});
    r.grupos = {entidade};

    r.detalhe.Linha({Campo(Q("PERIODO"), 40), Campo(Q("EMPRESA"), 20), Campo(Q("ENVIOU"), 18),
                     Campo(Q("PROTOCOLO_TCE"), 90), Campo(Q("DATA"), 25).Formato(TFormato::Data)});

    r.rodape.linhaAcima = true;
    // The date is taken when the description is built.
    r.rodape.Linha({Texto(kPublicador, 160), Texto(QDate::currentDate().toString(Q("dd/MM/yyyy")), 35).Alinha(Qt::AlignRight)});
    return r;
}
