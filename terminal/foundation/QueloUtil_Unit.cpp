#include "QueloUtil_Unit.h"

#include "Errors.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool ehDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Modulus-11 check digit shared by CPF and CNPJ.
int digitoMod11(int soma) {
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool todosZeros(const QString& digitos) {
    for (QChar c : digitos)
        if (c != u'0') return false;
    return true;
}

// The two CPF check digits of the first nine digits.
std::array<int, 2> digitosCPF(const std::array<int, 9>& d) {
    int soma1 = 0, soma2 = 0;
    for (int i = 0; i < 9; ++i) {
        soma1 += d[i] * (10 - i);
        soma2 += d[i] * (11 - i);
    }
    const int dv1 = digitoMod11(soma1);
    return {dv1, digitoMod11(soma2 + dv1 * 2)};
}

// Value as its 15 significant decimal digits and the power of ten of the first one
// (123.4 gives "123400000000000" and 2). Every number text starts from here, so a
// price typed as 2,675 is rounded as 2,675 and not as the binary 2,67499999...
struct Decimal15 {
    QString digitos;
    int expoente = 0;
};

// The same digits in a byte buffer, and the power of ten of the first. The shortest text
// that reads back as the value, when it has 15 digits or fewer, is those digits: the value
// differs from it by half a unit of its own last binary place at most, far less than half
// a unit of the 15th decimal digit, so rounding the value to 15 digits gives that text.
// Otherwise (16 or 17 digits) the digits are the value rounded to 15, as Qt rounds them
// for decimal15.
int digitos15(double valor, char (&digitos)[15]) {
    char texto[32];
    const auto curto =
        std::to_chars(texto, texto + sizeof texto - 1, valor, std::chars_format::scientific);
    *curto.ptr = '\0'; // the exponent is read up to here
    int n = 0;
    const char* p = texto;
    for (; p < curto.ptr && *p != 'e'; ++p)
        if (*p != '.' && n++ < 15) digitos[n - 1] = *p;
    // (A subnormal value has fewer binary places than that: its shortest text may be
    // shorter than its 15 digits.)
    if (n <= 15 && (valor == 0 || valor >= std::numeric_limits<double>::min())) {
        std::fill(digitos + n, digitos + 15, '0');
        return std::atoi(p + 1);
    }
    // Both roundings to 15 digits are exact, so they agree unless the value lies exactly
    // halfway, where Qt rounds away from zero and to_chars to even. Halfway means a 16th
    // digit of 5 and nothing after it: its 16-digit text ends in 5.
    const auto d16 =
        std::to_chars(texto, texto + sizeof texto - 1, valor, std::chars_format::scientific, 15);
    const char* e16 = std::find(texto, d16.ptr, 'e');
    if (e16[-1] != '5') {
        const auto d15 = std::to_chars(texto, texto + sizeof texto - 1, valor,
                                       std::chars_format::scientific, 14);
        *d15.ptr = '\0';
        n = 0;
        for (p = texto; *p != 'e'; ++p)
            if (*p != '.') digitos[n++] = *p;
        return std::atoi(p + 1);
    }
    const QByteArray e = QByteArray::number(valor, 'e', 14); // d.dddddddddddddde±x
    const qsizetype posE = e.indexOf('e');
    for (qsizetype i = 0, k = 0; i < posE; ++i)
        if (e[i] != '.') digitos[k++] = e[i];
    return std::atoi(e.constData() + posE + 1);
}

Decimal15 decimal15(double valor) {
    // "d.dddddddddddddde±x"
    const QString e = QString::number(std::fabs(valor), 'e', 14);
    const qsizetype posE = e.indexOf(u'e');
    Decimal15 r;
    r.digitos = e.left(posE).remove(u'.');
    r.expoente = e.mid(posE + 1).toInt();
    return r;
}

QString naoFinito(double valor) {
    if (std::isnan(valor)) return QStringLiteral("NaN");
    return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

int casasDaMascara(const QString& mascara) {
    if (mascara == u"0.000,") return 3;
    if (mascara == u"0.0000,") return 4;
    return 2;
}

QMutex& mutexMascara() {
    static QMutex m;
    return m;
}

QString& mascaraDecimal() {
    static QString m = QStringLiteral("0.00,");
    return m;
}

// One code point at position i: its length in UTF-16 units.
qsizetype tamanhoCodePoint(const QString& t, qsizetype i) {
    return (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Simple (one-to-one) case mapping per code point, so that a letter never turns into
// two ("ß" stays "ß") and a surrogate pair is never split.
void appendCaixa(QString& destino, QStringView cp, bool maiuscula) {
    const char32_t u = cp.size() == 2 ? QChar::surrogateToUcs4(cp[0], cp[1]) : cp[0].unicode();
    const char32_t m = maiuscula ? QChar::toUpper(u) : QChar::toLower(u);
    destino += QString::fromUcs4(&m, 1);
}

} // namespace

QString SoNumeros(const QString& Text) {
    QString r;
    for (QChar c : Text)
        if (ehDigito(c)) r += c;
    return r;
}

double StringToFloat(const QString& Text) {
    // Dots are thousands separators; only digits and the decimal comma survive, so the
    // result is never negative.
    std::string numero;
    for (QChar c : Text) {
        if (ehDigito(c))
            numero += char(c.unicode());
        else if (c == u',')
            numero += '.';
    }
    if (numero.empty()) return 0;
    double valor = 0;
    const char* fim = numero.data() + numero.size();
    const auto [ptr, ec] = std::from_chars(numero.data(), fim, valor, std::chars_format::fixed);
    // Two commas, a lone comma, or a number too big for a double: unreadable, so 0.
    if (ec != std::errc() || ptr != fim || !std::isfinite(valor)) return 0;
    return valor;
}

qint32 StringToInteger(const QString& Text) {
    // Character for character, each other than ASCII as one that is neither a digit nor a
    // minus: the text keeps its length, which the rule of the first ten counts.
    std::string ascii(size_t(Text.size()), '?');
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i].unicode() < 0x80) ascii[size_t(i)] = char(Text[i].unicode());
    return StringToInteger(std::string_view(ascii));
}

qint32 StringToInteger(std::string_view t) {
    if (t.size() > 11) t = t.substr(0, 10);
    char numero[11];
    size_t n = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if ((t[i] >= '0' && t[i] <= '9') || (i == 0 && t[i] == '-')) numero[n++] = t[i];
    qint32 valor = 0;
    const auto [fim, erro] = std::from_chars(numero, numero + n, valor);
    return erro == std::errc() && fim == numero + n ? valor : 0;
}

QString FloatToString(double Valor) {
    if (!std::isfinite(Valor)) return naoFinito(Valor);
    if (Valor == 0) return QStringLiteral("0");
    Decimal15 d = decimal15(Valor);
    while (d.digitos.size() > 1 && d.digitos.endsWith(u'0'))
        d.digitos.chop(1);
    const QString sinal = Valor < 0 ? QStringLiteral("-") : QString();

    // Plain form from 0,00001 up to 15 integer digits; beyond that the digits would be
    // invented zeros or a long run of leading zeros, so the exponent form is used.
    if (d.expoente < -5 || d.expoente >= 15) {
        QString mantissa = d.digitos.left(1);
        if (d.digitos.size() > 1) mantissa += u',' + d.digitos.mid(1);
        return sinal + mantissa + u'E' + QString::number(d.expoente);
    }
    QString inteiro, fracao;
    if (d.expoente < 0) {
        inteiro = QStringLiteral("0");
        fracao = QString(-d.expoente - 1, u'0') + d.digitos;
    } else {
        const qsizetype n = d.expoente + 1;
        inteiro = d.digitos.left(n).leftJustified(n, u'0');
        fracao = d.digitos.mid(n);
    }
    return sinal + inteiro + (fracao.isEmpty() ? QString() : u',' + fracao);
}

QString FormatFloat(const QString& Mascara, double Valor) {
    if (!std::isfinite(Valor)) return naoFinito(Valor);
    const int casas = casasDaMascara(Mascara);
    // The 15 significant digits (as decimal15 gives them) placed in a byte buffer: the
    // integer part, `casas` decimals and the next decimal, which decides the rounding. A
    // scan formats a couple of dozen figures; no text is made but the result.
    char digitos[15];
    const int expoente = digitos15(std::fabs(Valor), digitos);
    const int tamInteiro = expoente < 0 ? 1 : expoente + 1;
    std::string numero(size_t(tamInteiro + casas + 1), '0');
    for (int k = 0; k < 15; ++k) {
        const int pos = tamInteiro - 1 - expoente + k; // the digit of 10^(expoente-k)
        if (pos < int(numero.size())) numero[size_t(pos)] = digitos[k];
    }

    // Half away from zero on the decimal digits: the sign is put back afterwards.
    const char decide = numero.back();
    numero.pop_back();
    if (decide >= '5') {
        size_t i = numero.size();
        while (i > 0 && numero[i - 1] == '9')
            numero[--i] = '0';
        if (i > 0)
            ++numero[i - 1];
        else
            numero.insert(numero.begin(), '1');
    }
    const size_t fimInteiro = numero.size() - size_t(casas);
    size_t inicio = 0;
    while (inicio + 1 < fimInteiro && numero[inicio] == '0')
        ++inicio;

    // A value that rounds to zero shows no sign.
    const bool negativo = Valor < 0 && numero.find_first_not_of('0') != std::string::npos;
    std::string r;
    r.reserve(numero.size() + numero.size() / 3 + 2);
    if (negativo) r += '-';
    for (size_t i = inicio; i < fimInteiro; ++i) {
        if (i > inicio && (fimInteiro - i) % 3 == 0) r += '.';
        r += numero[i];
    }
    r += ',';
    r.append(numero, fimInteiro, std::string::npos);
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}

QString Mask_Decimal() {
    QMutexLocker lock(&mutexMascara());
    return mascaraDecimal();
}

void Set_Mask_Decimal(const QString& Mascara) {
    QMutexLocker lock(&mutexMascara());
    mascaraDecimal() = Mascara;
}

QString FloatToString_Right(int Spacos, double Valor) {
    const QString texto = FormatFloat(Mask_Decimal(), Valor);
    const qsizetype falta = qsizetype(Spacos) - texto.size();
    if (falta <= 0) return texto;
    return QString(qMin<qsizetype>(falta, 9), u' ') + texto;
}

bool TestCPF(const QString& Text) {
    const QString n = SoNumeros(Text);
    if (n.isEmpty() || todosZeros(n) || n.size() < 11) return false;
    std::array<int, 9> d{};
    for (int i = 0; i < 9; ++i)
        d[i] = n[i].unicode() - u'0';
    const auto dv = digitosCPF(d);
    return n[9].unicode() - u'0' == dv[0] && n[10].unicode() - u'0' == dv[1];
}

bool TesteCGC(const QString& Text) {
    const QString n = SoNumeros(Text);
    if (n.isEmpty() || todosZeros(n) || n.size() < 14) return false;
    static constexpr int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int pesos2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int soma1 = 0, soma2 = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = n[i].unicode() - u'0';
        soma1 += d * pesos1[i];
        soma2 += d * pesos2[i];
    }
    const int dv1 = digitoMod11(soma1);
    const int dv2 = digitoMod11(soma2 + dv1 * 2);
    return n[12].unicode() - u'0' == dv1 && n[13].unicode() - u'0' == dv2;
}

QString GeraCPF(bool Ponto) {
    std::array<int, 9> d{};
    // The all-zero draw would give 000.000.000-00, which TestCPF rejects: draw again.
    do {
        for (int& x : d)
            x = int(QRandomGenerator::global()->bounded(10));
    } while (d == std::array<int, 9>{});
    const auto dv = digitosCPF(d);

    QString r;
    for (int i = 0; i < 9; ++i) {
        if (Ponto && (i == 3 || i == 6)) r += u'.';
        r += QChar(u'0' + d[i]);
    }
    if (Ponto) r += u'-';
    r += QChar(u'0' + dv[0]);
    r += QChar(u'0' + dv[1]);
    return r;
}

QString RemoveAcentos(const QString& Text) {
    static const QString acentuadas = QStringLiteral("àâãáÀÂÃÁêéÊÉíÍôõóÔÕÓûúüÛÚÜçÇñÑýÝ");
    static const QString simples = QStringLiteral("aaaaAAAAeeEEiIoooOOOuuuUUUcCnNyY");
    QString r = Text;
    for (QChar& c : r) {
        const qsizetype i = acentuadas.indexOf(c);
        if (i >= 0) c = simples[i];
    }
    return r;
}

QString Iniciais_Maiusculas(const QString& Text) {
    const QString t = Text.trimmed();
    if (t.isEmpty()) return QString();
    static const QString particulas[] = {QStringLiteral("da "), QStringLiteral("de "),
                                         QStringLiteral("do "), QStringLiteral("das "),
                                         QStringLiteral("dos ")};
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype n = tamanhoCodePoint(t, i);
        bool maiuscula = i == 0;
        if (i > 0 && t[i - 1] == u' ' && t[i] != u' ') {
            maiuscula = true;
            const QStringView resto = QStringView(t).mid(i);
            for (const QString& p : particulas)
                if (resto.startsWith(p, Qt::CaseInsensitive)) maiuscula = false;
        }
        appendCaixa(r, QStringView(t).mid(i, n), maiuscula);
        i += n;
    }
    return RemoveAcentos(r);
}

QString FormataTelefone(const QString& Text) {
    const QString n = SoNumeros(Text);
    switch (n.size()) {
    case 8:
        return n.left(4) + u'-' + n.mid(4);
    case 10:
        return u'(' + n.left(2) + u')' + n.mid(2, 4) + u'-' + n.mid(6);
    case 11:
        return u'+' + n.left(1) + u'(' + n.mid(1, 2) + u')' + n.mid(3, 4) + u'-' + n.mid(7);
    case 12:
        return u'+' + n.left(2) + u'(' + n.mid(2, 2) + u')' + n.mid(4, 4) + u'-' + n.mid(8);
    case 13:
        return u'+' + n.left(2) + u'(' + n.mid(2, 2) + u')' + n.mid(4, 5) + u'-' + n.mid(9);
    default:
        return n;
    }
}

QString FormataCEP(const QString& Text) {
    const QString n = SoNumeros(Text);
    if (n.size() != 8) return n;
    return n.left(2) + u'.' + n.mid(2, 3) + u'-' + n.mid(5);
}

QString DiaSemana(const QDate& Data) {
    static const QString dias[] = {
        QStringLiteral("Seg"), QStringLiteral("Ter"), QStringLiteral("Qua"), QStringLiteral("Qui"),
        QStringLiteral("Sex"), QStringLiteral("Sáb"), QStringLiteral("Dom")};
    const int d = Data.dayOfWeek(); // 1 = Monday; 0 for an invalid date
    return d >= 1 && d <= 7 ? dias[d - 1] : QString();
}

QDateTime DateMySQLToDateTime(const QString& Text) {
    const auto falha = [&Text] {
        return Error(QStringLiteral("'%1' is not a valid date and time").arg(Text));
    };
    if (Text.trimmed().isEmpty()) throw falha();

    // Read day first, as the operator's date format does: positions of "YYYY-MM-DD HH:MM:SS".
    QString hora = Text.mid(11, 9).trimmed();
    if (hora.isEmpty()) hora = QStringLiteral("00:00:01");
    const QString texto =
        Text.mid(8, 2) + u'/' + Text.mid(5, 2) + u'/' + Text.left(4) + u' ' + hora;

    // Seconds may be missing; a fraction after them is ignored.
    static const QRegularExpression formato(QStringLiteral(
        R"(^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}) ([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:[.,][0-9]*)?)?$)"));
    const QRegularExpressionMatch m = formato.match(texto);
    if (!m.hasMatch()) throw falha();
    const QDate data(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime tempo(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    const QDateTime r(data, tempo);
    if (!data.isValid() || !tempo.isValid() || !r.isValid()) throw falha();
    return r;
}

QString BuscaTroca(const QString& Text, const QString& Busca, const QString& Troca) {
    // One pass over the positions the text had on entry, looking at the text as it now
    // stands: a removal brings the next character into the position just looked at, so
    // it is passed over ("a..b" loses one dot), and a replacement longer than one
    // character has its tail looked at again. One character for another replaces all.
    QString r = Text;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= r.size() || QStringView(r).mid(i, 1) != Busca) continue;
        r.remove(i, 1);
        if (!Troca.isEmpty()) r.insert(i, Troca);
    }
    return r;
}

QString MD5(const QString& Text) {
    // One byte per UTF-16 unit: ASCII as itself, anything else "?"; so a character
    // outside the BMP gives two.
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (QChar c : Text)
        bytes += c.unicode() < 128 ? char(c.unicode()) : '?';
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
        .toUpper();
}
