#!/bin/sh
# Renders each sample invoice in this folder with resources/xslt/kivo.xslt (xsltproc, the
# same libxslt the program's viewers use) and checks what the page must and must not show.
# Usage: check-kivo-xslt.sh [path/to/kivo.xslt]
here=$(cd "$(dirname "$0")" && pwd)
xslt=${1:-$here/../../../resources/xslt/kivo.xslt}
out=$(mktemp -d) || exit 2
trap 'rm -rf "$out"' EXIT
passed=0
failed=0

# check FILE +TEXT|-TEXT ...   (+ must appear in the page, - must not)
check() {
    file=$1; shift
    page=$out/$file.html
    if ! xsltproc "$xslt" "$here/$file" > "$page" 2> "$out/err"; then
        echo "FAIL $file: xsltproc: $(cat "$out/err")"; failed=$((failed + 1)); return
    fi
    for want in '+<title>Rechnungsdetails</title>' '+<meta charset="UTF-8">' '-NaN' "$@"; do
        text=${want#?}
        if grep -qF -- "$text" "$page"; then found=1; else found=0; fi
        case $want in
            +*) [ $found = 1 ] || { echo "FAIL $file: missing '$text'"; failed=$((failed + 1)); return; } ;;
            -*) [ $found = 0 ] || { echo "FAIL $file: shows '$text'"; failed=$((failed + 1)); return; } ;;
        esac
    done
    passed=$((passed + 1))
}

check ebi2p1_invoiceExample.xml '+993433000298' '+03.01.2005' '+1.361,50' '+1.135,00' '+1.020,20' \
    '+ATU51507409' '+Lassallestraße 5' '+1020 Wien' '+AT49 1200 0111 1111 1111' '+3 % bei Zahlung bis 10.01.2005' \
    '+20.11.2004 bis 10.12.2004' '+OR3456 vom 03.11.2004' '+<h2>Lieferant</h2>' '-Bill Gates' '-bigbill'
check OwnInvoiceUnsigned.xml '+07.03.2024' '+21.176,07' '+17.821,88' '+18,4375' '+1,5 Std.' '+-48,00' \
    '+Postfach 123' '+ATU87654321' '+K-10020' '+Ihre Nr.: R-17' '+Chargennummer: CH-2402' \
    '+2,5 % bei Zahlung bis 17.03.2024' '+Bäckerei Müller &amp; Söhne KG' '-<h2>Lieferant</h2>'
check MinimalNoPayment.xml '+Stornorechnung' '+07.03.2024' '+n/a' '+Keine Zahlung erforderlich' \
    '+laut Vereinbarung' '-Zahlungsbedingungen' '-Steuern' '-Summe der Positionen'
check EnvelopedSignature.xml '+E-42' '+1.481,40' '+Bankeinzug' '+Wartung Jänner' \
    '-SIGNATURE-LEAK' '-Test Signer' '-xmldsig' '-SIG-1'
check EnvelopingSignature.xml '+E-43' '+1.481,40' '+Wartung Jänner' \
    '-SIGNATURE-LEAK' '-Test Signer' '-xmldsig' '-SIG-1'
check OtherVersion.xml '+keine Rechnung im Format ebInterface 2.1' '-V3-1'

echo "$passed passed, $failed failed"
[ $failed = 0 ]
