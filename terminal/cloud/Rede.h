#pragma once

#include <QString>

#include <functional>

typedef void CURL;

// What every exchange of the terminal shares: the certificate authorities it trusts and
// the sign that a call holds the user-interface thread.

// The authorities that vouch for the servers' certificates: the system's, or those of
// the file ONDAVIA_CA_FILE names (the demo's and the tests' own authority). The check
// itself is never switched off.
void Rede_Autoridades(CURL* curl);

// A failed transfer (libcurl's code and its error buffer, empty when it wrote none) in the
// operator's words: what went wrong, then libcurl's own text in parentheses for whoever
// looks into it.
QString Rede_Falha(int codigo, const char* detalhe);

// True on the user-interface thread (or with no application at all): calls there end
// within their time-out overall, while the synchronisation worker keeps its longer limits.
bool Rede_Na_Interface();

// While an exchange holds the user-interface thread, the screen says so: a wait cursor
// and a short "Aguarde…" line. The windows' layer sets what shows it; the core only opens
// and closes the wait. Nested waits show once. Nothing shows on another thread.
class TRede_Aguarde {
public:
    TRede_Aguarde();
    ~TRede_Aguarde();
    TRede_Aguarde(const TRede_Aguarde&) = delete;
    TRede_Aguarde& operator=(const TRede_Aguarde&) = delete;

    // `mostrar(true)` when the first wait opens, `mostrar(false)` when the last one closes.
    static void Definir(std::function<void(bool)> mostrar);
    static const std::function<void(bool)>& Atual();

private:
    bool m_ativa = false;
};
