#!/usr/bin/env bash
# Makes the demo's certificate authority and, signed by it, the simulator's certificate for
# 127.0.0.1 and localhost, into DIR:
#
#     demo_ca.sh DIR      -> DIR/ca.pem, DIR/servidor.pem, DIR/servidor.key
#
# The terminal trusts the authority only where ONDAVIA_CA_FILE names DIR/ca.pem, as the
# demo and the tests do. Both certificates last 30 days; the demo makes new ones each run.
set -euo pipefail
dir=${1:?usage: demo_ca.sh DIR}
mkdir -p "$dir"
cd "$dir"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=Ondavia demo authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    2>/dev/null
openssl req "${ec[@]}" -keyout servidor.key -out servidor.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    >servidor.ext
openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
    -extfile servidor.ext -out servidor.pem 2>/dev/null
rm -f servidor.csr servidor.ext ca.srl
