<?xml version="1.0" encoding="UTF-8"?>
<!--
  kivo.xslt - renders an ebInterface 2.1 invoice as a readable, printable HTML page
  ("Rechnungsdetails").

  Kivo writes this file into its xslt folder only when it is missing, so a user may edit it.
  It works for unsigned invoices, for invoices with an enveloped signature (dsig:Signature
  inside eb:Invoice) and for enveloping signatures (eb:Invoice inside a ds:Object of a
  dsig:Signature root). Nothing of the signature is ever shown.

  XSLT 1.0 without extension functions, so that xsltproc and the XSLT engines of web
  browsers give the same page. No script and no external resources: the page is complete
  by itself and prints as it is shown.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:eb="http://www.ebinterface.at/schema/2p1/"
    xmlns:dsig="http://www.w3.org/2000/09/xmldsig#"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    exclude-result-prefixes="eb dsig xsi">

  <xsl:output method="html" encoding="UTF-8" indent="yes"
      doctype-system="about:legacy-compat"/>

  <!-- Amounts as read in Austria: 1.234,50 -->
  <xsl:decimal-format name="de" decimal-separator="," grouping-separator="." NaN="" infinity=""/>

  <!-- Nothing reaches the page by default: every shown value is picked explicitly, so text
       of the signature (digests, Base64 certificates) or of custom extensions never leaks. -->
  <xsl:template match="text()"/>
  <xsl:template match="dsig:Signature"/>

  <!-- ============================================================ page -->

  <xsl:template match="/">
    <html lang="de">
      <head>
        <meta charset="UTF-8"/>
        <title>Rechnungsdetails</title>
        <style type="text/css">
          body { font-family: "Segoe UI", Arial, Helvetica, sans-serif; font-size: 10pt;
                 color: #222; margin: 1.5em auto; max-width: 60em; padding: 0 1em; }
          h1 { font-size: 17pt; margin: 0 0 0.2em 0; }
          h2 { font-size: 12pt; margin: 1.4em 0 0.4em 0; padding-bottom: 0.15em;
               border-bottom: 1px solid #999; }
          h3 { font-size: 10.5pt; margin: 0 0 0.3em 0; }
          h3.sub { margin-top: 0.8em; }
          p { margin: 0.3em 0; }
          table { border-collapse: collapse; }
          .subtitle { font-size: 11pt; color: #444; margin: 0 0 0.8em 0; }
          .storno { border: 2px solid #b00; color: #b00; font-weight: bold; padding: 0.3em 0.6em;
                    margin: 0.5em 0; display: inline-block; }
          .facts { border: 1px solid #999; background: #f4f4f4; width: 100%; margin: 0.6em 0; }
          .facts td { padding: 0.35em 0.8em; vertical-align: top; }
          .facts .label { display: block; font-size: 8.5pt; color: #555; }
          .facts .value { font-size: 11pt; font-weight: bold; }
          .parties { width: 100%; }
          .parties > tbody > tr > td { width: 50%; vertical-align: top; padding: 0 1em 0 0; }
          .address { margin: 0 0 0.4em 0; }
          .kv td { padding: 0.1em 0.8em 0.1em 0; vertical-align: top; }
          .kv td.k { color: #555; white-space: nowrap; }
          .list { width: 100%; margin: 0.3em 0 0.6em 0; }
          .list th { text-align: left; font-weight: bold; background: #e8e8e8;
                     border-bottom: 1px solid #777; padding: 0.3em 0.5em; vertical-align: bottom; }
          .list td { border-bottom: 1px solid #ccc; padding: 0.3em 0.5em; vertical-align: top; }
          .list tfoot td { border-bottom: none; border-top: 1px solid #777; font-weight: bold; }
          .list th.num, .list td.num { text-align: right; white-space: nowrap; }
          .list th.pos { width: 2.5em; }
          .extra { font-size: 8.5pt; color: #555; }
          .totals { margin: 0.6em 0 0 auto; }
          .totals td { padding: 0.2em 0.5em; }
          .totals td.num { text-align: right; white-space: nowrap; min-width: 8em; }
          .totals tr.grand td { font-weight: bold; font-size: 11pt; border-top: 1px solid #333;
                                border-bottom: 3px double #333; }
          .note { color: #444; font-style: italic; }
          .footer { margin-top: 2em; font-size: 8.5pt; color: #777; }
          @media print {
            body { margin: 0; max-width: none; font-size: 9.5pt; }
            .facts { background: none; }
            .list th { background: none; }
            tr, .keep { page-break-inside: avoid; break-inside: avoid; }
            thead { display: table-header-group; }
            h2 { page-break-after: avoid; break-after: avoid; }
          }
          @page { margin: 1.5cm; }
        </style>
      </head>
      <body>
        <h1>Rechnungsdetails</h1>
        <xsl:choose>
          <xsl:when test="//eb:Invoice">
            <xsl:apply-templates select="(//eb:Invoice)[1]"/>
          </xsl:when>
          <xsl:otherwise>
            <p>Diese Datei enthält keine Rechnung im Format ebInterface 2.1.</p>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <!-- ============================================================ invoice -->

  <xsl:template match="eb:Invoice">
    <xsl:variable name="currency" select="string(eb:TotalGrossAmount/@eb:Currency | eb:TotalGrossAmount/@Currency)"/>
    <xsl:variable name="pd" select="eb:PresentationDetails"/>

    <xsl:if test="normalize-space($pd/eb:DocumentTitle) or normalize-space($pd/eb:ShortComment)">
      <p class="subtitle">
        <xsl:value-of select="$pd/eb:DocumentTitle"/>
        <xsl:if test="normalize-space($pd/eb:DocumentTitle) and normalize-space($pd/eb:ShortComment)">
          <xsl:text> – </xsl:text>
        </xsl:if>
        <xsl:value-of select="$pd/eb:ShortComment"/>
      </p>
    </xsl:if>
    <xsl:if test="@eb:Cancellation = 'true' or @eb:Cancellation = '1' or @Cancellation = 'true' or @Cancellation = '1'">
      <p class="storno">Stornorechnung</p>
    </xsl:if>

    <!-- The facts a reader looks for first. -->
    <table class="facts">
      <tr>
        <td>
          <span class="label">Rechnungsnummer</span>
          <span class="value"><xsl:value-of select="eb:InvoiceNumber"/></span>
        </td>
        <td>
          <span class="label">Rechnungsdatum</span>
          <span class="value"><xsl:call-template name="date"><xsl:with-param name="d" select="eb:InvoiceDate"/></xsl:call-template></span>
        </td>
        <xsl:if test="eb:TotalGrossAmount">
          <td>
            <span class="label">Gesamtbetrag</span>
            <span class="value">
              <xsl:call-template name="money"><xsl:with-param name="v" select="eb:TotalGrossAmount"/></xsl:call-template>
              <xsl:if test="$currency"><xsl:text> </xsl:text><xsl:value-of select="$currency"/></xsl:if>
            </span>
          </td>
        </xsl:if>
        <xsl:if test="normalize-space(eb:PaymentConditions/eb:DueDate)">
          <td>
            <span class="label">Fällig am</span>
            <span class="value"><xsl:call-template name="date"><xsl:with-param name="d" select="eb:PaymentConditions/eb:DueDate"/></xsl:call-template></span>
          </td>
        </xsl:if>
      </tr>
    </table>

    <table class="parties">
      <tr>
        <td>
          <h2>Rechnungssteller</h2>
          <xsl:apply-templates select="eb:Biller"/>
        </td>
        <td>
          <h2>Rechnungsempfänger</h2>
          <xsl:apply-templates select="eb:InvoiceRecipient"/>
        </td>
      </tr>
    </table>

    <xsl:if test="eb:Supplier or eb:Delivery">
      <table class="parties">
        <tr>
          <xsl:if test="eb:Supplier">
            <td>
              <h2>Lieferant</h2>
              <xsl:apply-templates select="eb:Supplier"/>
            </td>
          </xsl:if>
          <xsl:if test="eb:Delivery">
            <td>
              <h2>Lieferung</h2>
              <xsl:apply-templates select="eb:Delivery"/>
            </td>
          </xsl:if>
          <xsl:if test="not(eb:Supplier and eb:Delivery)"><td></td></xsl:if>
        </tr>
      </table>
    </xsl:if>

    <xsl:for-each select="$pd/eb:HeaderComment[normalize-space()]">
      <p class="note"><xsl:value-of select="."/></p>
    </xsl:for-each>

    <xsl:if test="eb:Details/eb:ItemList/eb:ListLineItem">
      <h2>Positionen</h2>
      <xsl:apply-templates select="eb:Details">
        <xsl:with-param name="currency" select="$currency"/>
      </xsl:apply-templates>
      <xsl:if test="normalize-space($pd/eb:DeliveryDescription)">
        <p><xsl:value-of select="$pd/eb:DeliveryDescription"/></p>
      </xsl:if>
    </xsl:if>

    <!-- taxes and totals stay on one printed page -->
    <div class="keep">
      <xsl:apply-templates select="eb:Tax[eb:VAT/eb:Item or eb:OtherTax]">
        <xsl:with-param name="currency" select="$currency"/>
      </xsl:apply-templates>
      <xsl:call-template name="totals">
        <xsl:with-param name="currency" select="$currency"/>
      </xsl:call-template>
    </div>

    <xsl:apply-templates select="eb:PaymentConditions[normalize-space(eb:DueDate) or eb:Discount or eb:Reduction or normalize-space(eb:MinimumPayment) or normalize-space(eb:Comment)]">
      <xsl:with-param name="currency" select="$currency"/>
    </xsl:apply-templates>

    <xsl:apply-templates select="eb:PaymentMethod"/>

    <xsl:for-each select="$pd/eb:FooterComment[normalize-space()]">
      <p class="note"><xsl:value-of select="."/></p>
    </xsl:for-each>

    <xsl:if test="normalize-space($pd/eb:URL) or normalize-space(@eb:GeneratingSystem)">
      <p class="footer">
        <xsl:if test="normalize-space($pd/eb:URL)">
          <xsl:text>Web: </xsl:text><xsl:value-of select="$pd/eb:URL"/>
          <xsl:if test="normalize-space(@eb:GeneratingSystem)"><xsl:text> · </xsl:text></xsl:if>
        </xsl:if>
        <xsl:if test="normalize-space(@eb:GeneratingSystem)">
          <xsl:text>Erstellt mit: </xsl:text><xsl:value-of select="@eb:GeneratingSystem"/>
        </xsl:if>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ============================================================ parties -->

  <xsl:template match="eb:Biller">
    <xsl:apply-templates select="eb:Address"/>
    <table class="kv">
      <xsl:apply-templates select="eb:Address" mode="contact"/>
      <xsl:call-template name="row">
        <xsl:with-param name="k">UID-Nummer</xsl:with-param>
        <xsl:with-param name="v" select="eb:VATIdentificationNumber"/>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="k">Lieferantennummer</xsl:with-param>
        <xsl:with-param name="v" select="eb:InvoiceRecipientsBillerID"/>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="k">ID beim Konsolidator</xsl:with-param>
        <xsl:with-param name="v" select="eb:ConsolidatorsBillerID"/>
      </xsl:call-template>
      <xsl:apply-templates select="eb:OrderReference">
        <xsl:with-param name="k">Auftragsreferenz</xsl:with-param>
      </xsl:apply-templates>
    </table>
  </xsl:template>

  <xsl:template match="eb:InvoiceRecipient">
    <xsl:apply-templates select="eb:Address"/>
    <table class="kv">
      <xsl:apply-templates select="eb:Address" mode="contact"/>
      <xsl:call-template name="row">
        <xsl:with-param name="k">UID-Nummer</xsl:with-param>
        <xsl:with-param name="v" select="eb:VATIdentificationNumber"/>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="k">Kundennummer</xsl:with-param>
        <xsl:with-param name="v" select="eb:BillersInvoiceRecipientID"/>
      </xsl:call-template>
      <xsl:apply-templates select="eb:OrderReference">
        <xsl:with-param name="k">Bestellung</xsl:with-param>
      </xsl:apply-templates>
    </table>
  </xsl:template>

  <xsl:template match="eb:Supplier">
    <xsl:apply-templates select="eb:Address"/>
    <table class="kv">
      <xsl:apply-templates select="eb:Address" mode="contact"/>
      <xsl:apply-templates select="eb:OrderReference">
        <xsl:with-param name="k">Auftragsreferenz</xsl:with-param>
      </xsl:apply-templates>
    </table>
  </xsl:template>

  <!-- "ID vom dd.mm.yyyy – description" -->
  <xsl:template match="eb:OrderReference">
    <xsl:param name="k"/>
    <xsl:if test="normalize-space(eb:ID) or normalize-space(eb:Description)">
      <tr>
        <td class="k"><xsl:value-of select="$k"/></td>
        <td>
          <xsl:value-of select="eb:ID"/>
          <xsl:if test="normalize-space(eb:ReferenceDate)">
            <xsl:text> vom </xsl:text>
            <xsl:call-template name="date"><xsl:with-param name="d" select="eb:ReferenceDate"/></xsl:call-template>
          </xsl:if>
          <xsl:if test="normalize-space(eb:Description)">
            <xsl:if test="normalize-space(eb:ID)"><br/></xsl:if>
            <span class="extra"><xsl:value-of select="eb:Description"/></span>
          </xsl:if>
        </td>
      </tr>
    </xsl:if>
  </xsl:template>

  <xsl:template match="eb:Address">
    <p class="address">
      <xsl:if test="normalize-space(eb:Salutation)">
        <xsl:value-of select="eb:Salutation"/><br/>
      </xsl:if>
      <strong><xsl:value-of select="eb:Name"/></strong><br/>
      <xsl:for-each select="eb:AddressExtension[normalize-space()]">
        <xsl:value-of select="."/><br/>
      </xsl:for-each>
      <xsl:if test="normalize-space(eb:Street)">
        <xsl:value-of select="eb:Street"/><br/>
      </xsl:if>
      <xsl:if test="normalize-space(eb:POBox)">
        <xsl:text>Postfach </xsl:text><xsl:value-of select="eb:POBox"/><br/>
      </xsl:if>
      <xsl:if test="normalize-space(eb:ZIP) or normalize-space(eb:Town)">
        <xsl:value-of select="normalize-space(concat(eb:ZIP, ' ', eb:Town))"/><br/>
      </xsl:if>
      <xsl:if test="normalize-space(eb:Country)">
        <xsl:value-of select="eb:Country"/><br/>
      </xsl:if>
    </p>
  </xsl:template>

  <!-- Contact, phone and e-mail of an address, as rows of the party's key/value table. -->
  <xsl:template match="eb:Address" mode="contact">
    <xsl:call-template name="row">
      <xsl:with-param name="k">Kontakt</xsl:with-param>
      <xsl:with-param name="v" select="eb:Contact"/>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="k">Telefon</xsl:with-param>
      <xsl:with-param name="v" select="eb:Phone"/>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="k">E-Mail</xsl:with-param>
      <xsl:with-param name="v" select="eb:Email"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ============================================================ delivery -->

  <xsl:template match="eb:Delivery">
    <table class="kv">
      <xsl:for-each select="eb:Date[normalize-space()]">
        <tr>
          <td class="k">Lieferdatum</td>
          <td><xsl:call-template name="date"><xsl:with-param name="d" select="."/></xsl:call-template></td>
        </tr>
      </xsl:for-each>
      <xsl:for-each select="eb:Period">
        <tr>
          <td class="k">Leistungszeitraum</td>
          <td>
            <xsl:call-template name="date"><xsl:with-param name="d" select="eb:FromDate"/></xsl:call-template>
            <xsl:text> bis </xsl:text>
            <xsl:call-template name="date"><xsl:with-param name="d" select="eb:ToDate"/></xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:if test="eb:Address">
      <h3 class="sub">Lieferadresse</h3>
      <xsl:apply-templates select="eb:Address"/>
      <table class="kv">
        <xsl:apply-templates select="eb:Address" mode="contact"/>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- ============================================================ line items -->

  <!-- A line item is a list of elements, each tagged by its usage. All item lists share one
       table; a column appears only when at least one item has the value. Usages without a
       column of their own are shown below the description, and elements without a usage
       (unstructured lists) as lines of the description. -->
  <xsl:template match="eb:Details">
    <xsl:param name="currency"/>
    <xsl:variable name="el" select="eb:ItemList/eb:ListLineItem/eb:ListElement"/>
    <xsl:variable name="hasNumber" select="$el[(@eb:Usage | @Usage) = 'Number' or (@eb:Usage | @Usage) = 'CustomersArticleNumber'][normalize-space()]"/>
    <xsl:variable name="hasQuantity" select="$el[(@eb:Usage | @Usage) = 'Quantity'][normalize-space()]"/>
    <xsl:variable name="hasUnitPrice" select="$el[(@eb:Usage | @Usage) = 'UnitPrice'][normalize-space()]"/>
    <xsl:variable name="hasDiscount" select="$el[(@eb:Usage | @Usage) = 'DiscountRate' or (@eb:Usage | @Usage) = 'DiscountAmount' or (@eb:Usage | @Usage) = 'ReductionRate'][normalize-space()]"/>
    <xsl:variable name="hasTaxRate" select="$el[(@eb:Usage | @Usage) = 'TaxRate'][normalize-space()]"/>
    <xsl:variable name="amounts" select="$el[(@eb:Usage | @Usage) = 'Amount'][normalize-space()]"/>
    <xsl:variable name="cur">
      <xsl:if test="$currency"><xsl:text> (</xsl:text><xsl:value-of select="$currency"/><xsl:text>)</xsl:text></xsl:if>
    </xsl:variable>

    <table class="list">
      <thead>
        <tr>
          <th class="num pos">Pos.</th>
          <xsl:if test="$hasNumber"><th>Artikelnr.</th></xsl:if>
          <th>Bezeichnung</th>
          <xsl:if test="$hasQuantity"><th class="num">Menge</th></xsl:if>
          <xsl:if test="$hasUnitPrice"><th class="num">Einzelpreis<xsl:value-of select="$cur"/></th></xsl:if>
          <xsl:if test="$hasDiscount"><th class="num">Rabatt</th></xsl:if>
          <xsl:if test="$hasTaxRate"><th class="num">USt.</th></xsl:if>
          <xsl:if test="$amounts"><th class="num">Betrag<xsl:value-of select="$cur"/></th></xsl:if>
        </tr>
      </thead>
      <xsl:for-each select="eb:ItemList[eb:ListLineItem]">
        <tbody>
          <xsl:for-each select="eb:ListLineItem">
            <xsl:variable name="u" select="eb:ListElement"/>
            <xsl:variable name="rates" select="$u[(@eb:Usage | @Usage) = 'DiscountRate' or (@eb:Usage | @Usage) = 'ReductionRate'][normalize-space()]"/>
            <tr>
              <td class="num">
                <!-- numbering runs on across the item lists -->
                <xsl:value-of select="count(preceding-sibling::eb:ListLineItem) + count(../preceding-sibling::eb:ItemList/eb:ListLineItem) + 1"/>
              </td>
              <xsl:if test="$hasNumber">
                <td>
                  <xsl:value-of select="$u[(@eb:Usage | @Usage) = 'Number']"/>
                  <xsl:for-each select="$u[(@eb:Usage | @Usage) = 'CustomersArticleNumber'][normalize-space()]">
                    <br/><span class="extra">Ihre Nr.: <xsl:value-of select="."/></span>
                  </xsl:for-each>
                </td>
              </xsl:if>
              <td>
                <xsl:for-each select="$u[(@eb:Usage | @Usage) = 'Description' or (@eb:Usage | @Usage) = 'Description2' or not(@eb:Usage or @Usage)][normalize-space()]">
                  <xsl:if test="position() &gt; 1"><br/></xsl:if>
                  <xsl:value-of select="."/>
                </xsl:for-each>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'Quantity2']"/><xsl:with-param name="k">Menge 2</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'Boxes']"/><xsl:with-param name="k">Packstücke</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'Weight']"/><xsl:with-param name="k">Gewicht</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'Size']"/><xsl:with-param name="k">Größe</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'Color']"/><xsl:with-param name="k">Farbe</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'SerialNumber']"/><xsl:with-param name="k">Seriennummer</xsl:with-param></xsl:call-template>
                <xsl:call-template name="extra"><xsl:with-param name="set" select="$u[(@eb:Usage | @Usage) = 'ChargeNumber']"/><xsl:with-param name="k">Chargennummer</xsl:with-param></xsl:call-template>
                <!-- usages this page does not know, labelled with their own name -->
                <xsl:call-template name="extra">
                  <xsl:with-param name="set" select="$u[(@eb:Usage or @Usage) and not(contains(' Amount Boxes ChargeNumber Color Description Description2 DiscountAmount DiscountRate CustomersArticleNumber Number Quantity Quantity2 ReductionRate SerialNumber Size TaxRate UnitPrice Weight ', concat(' ', normalize-space(@eb:Usage | @Usage), ' ')))]"/>
                </xsl:call-template>
              </td>
              <xsl:if test="$hasQuantity">
                <td class="num">
                  <xsl:for-each select="$u[(@eb:Usage | @Usage) = 'Quantity'][normalize-space()][1]">
                    <xsl:call-template name="quantity"><xsl:with-param name="v" select="."/></xsl:call-template>
                    <xsl:if test="normalize-space(@eb:Unit | @Unit)">
                      <xsl:text> </xsl:text><xsl:value-of select="@eb:Unit | @Unit"/>
                    </xsl:if>
                  </xsl:for-each>
                </td>
              </xsl:if>
              <xsl:if test="$hasUnitPrice">
                <td class="num">
                  <xsl:call-template name="price"><xsl:with-param name="v" select="$u[(@eb:Usage | @Usage) = 'UnitPrice'][normalize-space()][1]"/></xsl:call-template>
                </td>
              </xsl:if>
              <xsl:if test="$hasDiscount">
                <td class="num">
                  <xsl:for-each select="$rates">
                    <xsl:if test="position() &gt; 1"><br/></xsl:if>
                    <xsl:call-template name="percent"><xsl:with-param name="v" select="."/></xsl:call-template>
                  </xsl:for-each>
                  <xsl:for-each select="$u[(@eb:Usage | @Usage) = 'DiscountAmount'][normalize-space()]">
                    <xsl:if test="position() &gt; 1 or $rates"><br/></xsl:if>
                    <xsl:call-template name="money"><xsl:with-param name="v" select="."/></xsl:call-template>
                  </xsl:for-each>
                </td>
              </xsl:if>
              <xsl:if test="$hasTaxRate">
                <td class="num">
                  <xsl:call-template name="percent"><xsl:with-param name="v" select="$u[(@eb:Usage | @Usage) = 'TaxRate'][normalize-space()][1]"/></xsl:call-template>
                </td>
              </xsl:if>
              <xsl:if test="$amounts">
                <td class="num">
                  <xsl:call-template name="money"><xsl:with-param name="v" select="$u[(@eb:Usage | @Usage) = 'Amount'][normalize-space()][1]"/></xsl:call-template>
                </td>
              </xsl:if>
            </tr>
          </xsl:for-each>
        </tbody>
      </xsl:for-each>
      <!-- The sum of the line amounts, only when every one of them is a number. -->
      <xsl:if test="$amounts and not($amounts[string(number(.)) = 'NaN'])">
        <xsl:variable name="cols" select="2 + count($hasNumber[1]) + count($hasQuantity[1]) + count($hasUnitPrice[1]) + count($hasDiscount[1]) + count($hasTaxRate[1])"/>
        <tfoot>
          <tr>
            <td colspan="{$cols}">Summe der Positionen</td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="sum($amounts)"/></xsl:call-template></td>
          </tr>
        </tfoot>
      </xsl:if>
    </table>
  </xsl:template>

  <!-- "label: value" lines below a description; typed dates and amounts are formatted. Without
       a label the element's usage names it. -->
  <xsl:template name="extra">
    <xsl:param name="set"/>
    <xsl:param name="k"/>
    <xsl:for-each select="$set[normalize-space()]">
      <br/>
      <span class="extra">
        <xsl:choose>
          <xsl:when test="string($k)"><xsl:value-of select="$k"/><xsl:text>: </xsl:text></xsl:when>
          <xsl:when test="normalize-space(@eb:Usage | @Usage)"><xsl:value-of select="@eb:Usage | @Usage"/><xsl:text>: </xsl:text></xsl:when>
        </xsl:choose>
        <xsl:choose>
          <xsl:when test="(@eb:Type | @Type) = 'DateType'">
            <xsl:call-template name="date"><xsl:with-param name="d" select="."/></xsl:call-template>
          </xsl:when>
          <xsl:when test="(@eb:Type | @Type) = 'AmountType'">
            <xsl:call-template name="money"><xsl:with-param name="v" select="."/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="normalize-space(@eb:Unit | @Unit)">
          <xsl:text> </xsl:text><xsl:value-of select="@eb:Unit | @Unit"/>
        </xsl:if>
      </span>
    </xsl:for-each>
  </xsl:template>

  <!-- ============================================================ taxes and totals -->

  <xsl:template match="eb:Tax">
    <xsl:param name="currency"/>
    <h2>Steuern</h2>
    <table class="list keep">
      <thead>
        <tr>
          <th>Steuer</th>
          <th class="num">Steuersatz</th>
          <th class="num">Bemessungsgrundlage<xsl:if test="$currency"> (<xsl:value-of select="$currency"/>)</xsl:if></th>
          <th class="num">Steuerbetrag<xsl:if test="$currency"> (<xsl:value-of select="$currency"/>)</xsl:if></th>
        </tr>
      </thead>
      <tbody>
        <xsl:for-each select="eb:VAT/eb:Item">
          <tr>
            <td>Umsatzsteuer</td>
            <td class="num"><xsl:call-template name="percent"><xsl:with-param name="v" select="eb:Percentage"/></xsl:call-template></td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="eb:TaxedAmount"/></xsl:call-template></td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="eb:Amount"/></xsl:call-template></td>
          </tr>
        </xsl:for-each>
        <xsl:for-each select="eb:OtherTax">
          <tr>
            <td>
              <xsl:text>Sonstige Steuer</xsl:text>
              <xsl:if test="normalize-space(eb:Comment)">: <xsl:value-of select="eb:Comment"/></xsl:if>
            </td>
            <td class="num"></td>
            <td class="num"></td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="eb:Amount"/></xsl:call-template></td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <!-- Net and tax are the sums of the tax lines; the gross amount is the invoice's own. -->
  <xsl:template name="totals">
    <xsl:param name="currency"/>
    <xsl:variable name="vat" select="eb:Tax/eb:VAT/eb:Item"/>
    <xsl:variable name="other" select="eb:Tax/eb:OtherTax/eb:Amount"/>
    <xsl:variable name="vatNumeric" select="$vat and not($vat/eb:TaxedAmount[string(number(.)) = 'NaN']) and not($vat/eb:Amount[string(number(.)) = 'NaN'])"/>
    <xsl:if test="eb:TotalGrossAmount or $vatNumeric">
      <table class="totals keep">
        <xsl:if test="$vatNumeric">
          <tr>
            <td>Summe netto</td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="sum($vat/eb:TaxedAmount)"/></xsl:call-template></td>
          </tr>
          <tr>
            <td>Umsatzsteuer</td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="sum($vat/eb:Amount)"/></xsl:call-template></td>
          </tr>
        </xsl:if>
        <xsl:if test="$other and not($other[string(number(.)) = 'NaN']) and sum($other) != 0">
          <tr>
            <td>Sonstige Steuern</td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="sum($other)"/></xsl:call-template></td>
          </tr>
        </xsl:if>
        <xsl:if test="eb:TotalGrossAmount">
          <tr class="grand">
            <td>Gesamtbetrag<xsl:if test="$currency"> (<xsl:value-of select="$currency"/>)</xsl:if></td>
            <td class="num"><xsl:call-template name="money"><xsl:with-param name="v" select="eb:TotalGrossAmount"/></xsl:call-template></td>
          </tr>
        </xsl:if>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- ============================================================ payment -->

  <xsl:template match="eb:PaymentConditions">
    <xsl:param name="currency"/>
    <h2>Zahlungsbedingungen</h2>
    <table class="kv keep">
      <xsl:if test="normalize-space(eb:DueDate)">
        <tr>
          <td class="k">Fällig am</td>
          <td><xsl:call-template name="date"><xsl:with-param name="d" select="eb:DueDate"/></xsl:call-template></td>
        </tr>
      </xsl:if>
      <xsl:for-each select="eb:Discount">
        <tr>
          <td class="k">Skonto</td>
          <td>
            <xsl:call-template name="percent"><xsl:with-param name="v" select="eb:Percentage"/></xsl:call-template>
            <xsl:if test="normalize-space(eb:PaymentDate)">
              <xsl:text> bei Zahlung bis </xsl:text>
              <xsl:call-template name="date"><xsl:with-param name="d" select="eb:PaymentDate"/></xsl:call-template>
            </xsl:if>
            <xsl:call-template name="base-and-amount"><xsl:with-param name="currency" select="$currency"/></xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:for-each select="eb:Reduction">
        <tr>
          <td class="k">Abzug</td>
          <td>
            <xsl:call-template name="percent"><xsl:with-param name="v" select="eb:Percentage"/></xsl:call-template>
            <xsl:call-template name="base-and-amount"><xsl:with-param name="currency" select="$currency"/></xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:if test="normalize-space(eb:MinimumPayment)">
        <tr>
          <td class="k">Mindestzahlung</td>
          <td>
            <xsl:call-template name="money"><xsl:with-param name="v" select="eb:MinimumPayment"/></xsl:call-template>
            <xsl:if test="$currency"><xsl:text> </xsl:text><xsl:value-of select="$currency"/></xsl:if>
          </td>
        </tr>
      </xsl:if>
      <xsl:if test="normalize-space(eb:Comment)">
        <tr>
          <td class="k">Anmerkung</td>
          <td><xsl:value-of select="eb:Comment"/></td>
        </tr>
      </xsl:if>
    </table>
  </xsl:template>

  <!-- ", Basis 1.000,00 EUR, Betrag 30,00 EUR" of a discount or reduction -->
  <xsl:template name="base-and-amount">
    <xsl:param name="currency"/>
    <xsl:if test="normalize-space(eb:BaseAmount)">
      <xsl:text>, Basis </xsl:text>
      <xsl:call-template name="money"><xsl:with-param name="v" select="eb:BaseAmount"/></xsl:call-template>
      <xsl:if test="$currency"><xsl:text> </xsl:text><xsl:value-of select="$currency"/></xsl:if>
    </xsl:if>
    <xsl:if test="normalize-space(eb:Amount)">
      <xsl:text>, Betrag </xsl:text>
      <xsl:call-template name="money"><xsl:with-param name="v" select="eb:Amount"/></xsl:call-template>
      <xsl:if test="$currency"><xsl:text> </xsl:text><xsl:value-of select="$currency"/></xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- The kind of payment is given by xsi:type (its prefix is the writer's choice, so only the
       local part is compared); bank accounts alone also mean a bank transfer. -->
  <xsl:template match="eb:PaymentMethod">
    <xsl:variable name="type" select="string(@xsi:type)"/>
    <xsl:variable name="accounts" select="eb:BeneficiaryAccount | eb:UniversalBankTransaction/eb:BeneficiaryAccount"/>
    <xsl:variable name="reference" select="(eb:PaymentReference | eb:UniversalBankTransaction/eb:PaymentReference)[normalize-space()][1]"/>
    <xsl:variable name="kind">
      <xsl:choose>
        <xsl:when test="contains($type, 'UniversalBankTransaction') or eb:UniversalBankTransaction or $accounts">Überweisung</xsl:when>
        <xsl:when test="contains($type, 'DirectDebit') or eb:DirectDebit">Bankeinzug (Lastschrift)</xsl:when>
        <xsl:when test="contains($type, 'NoPayment') or eb:NoPayment">Keine Zahlung erforderlich</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="comments" select="(eb:Comment | eb:*/eb:Comment)[normalize-space()]"/>
    <xsl:if test="string($kind) or $comments or $reference">
      <h2>Zahlungsart</h2>
      <table class="kv keep">
        <xsl:if test="string($kind)">
          <tr><td class="k">Zahlungsart</td><td><xsl:value-of select="$kind"/></td></tr>
        </xsl:if>
        <xsl:if test="$reference">
          <tr><td class="k">Zahlungsreferenz</td><td><xsl:value-of select="$reference"/></td></tr>
        </xsl:if>
        <xsl:for-each select="$comments">
          <tr><td class="k">Anmerkung</td><td><xsl:value-of select="."/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:if test="$accounts">
      <h3 class="sub">Bankverbindung</h3>
      <table class="list keep">
        <thead>
          <tr>
            <th>Bank</th>
            <th>IBAN / Kontonummer</th>
            <th>BIC / Bankleitzahl</th>
            <th>Kontoinhaber</th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="$accounts">
            <tr>
              <td><xsl:value-of select="eb:BankName"/></td>
              <td>
                <xsl:if test="normalize-space(eb:IBAN)">
                  <xsl:call-template name="iban"><xsl:with-param name="s" select="normalize-space(eb:IBAN)"/></xsl:call-template>
                </xsl:if>
                <xsl:if test="normalize-space(eb:BankAccountNr)">
                  <xsl:if test="normalize-space(eb:IBAN)"><br/></xsl:if>
                  <span class="extra">Kto.-Nr. </span><xsl:value-of select="eb:BankAccountNr"/>
                </xsl:if>
              </td>
              <td>
                <xsl:value-of select="eb:BIC"/>
                <xsl:if test="normalize-space(eb:BankCode)">
                  <xsl:if test="normalize-space(eb:BIC)"><br/></xsl:if>
                  <span class="extra">BLZ </span><xsl:value-of select="eb:BankCode"/>
                  <xsl:if test="normalize-space(eb:BankCode/@eb:BankCodeType | eb:BankCode/@BankCodeType)">
                    <xsl:text> (</xsl:text><xsl:value-of select="eb:BankCode/@eb:BankCodeType | eb:BankCode/@BankCodeType"/><xsl:text>)</xsl:text>
                  </xsl:if>
                </xsl:if>
              </td>
              <td><xsl:value-of select="eb:BankAccountOwner"/></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- ============================================================ formatting helpers -->

  <!-- A key/value row, left out when the value is empty or missing. -->
  <xsl:template name="row">
    <xsl:param name="k"/>
    <xsl:param name="v"/>
    <xsl:if test="normalize-space($v)">
      <tr><td class="k"><xsl:value-of select="$k"/></td><td><xsl:value-of select="$v"/></td></tr>
    </xsl:if>
  </xsl:template>

  <!-- yyyy-mm-dd (optionally with a time zone) as dd.mm.yyyy; anything else as it is. -->
  <xsl:template name="date">
    <xsl:param name="d"/>
    <xsl:variable name="s" select="normalize-space($d)"/>
    <xsl:choose>
      <xsl:when test="string-length($s) &gt;= 10 and substring($s, 5, 1) = '-' and substring($s, 8, 1) = '-'
                      and translate(concat(substring($s, 1, 4), substring($s, 6, 2), substring($s, 9, 2)), '0123456789', '') = ''">
        <xsl:value-of select="concat(substring($s, 9, 2), '.', substring($s, 6, 2), '.', substring($s, 1, 4))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Numbers are formatted only when they are numbers; a malformed value is shown as written
       rather than hidden. -->
  <xsl:template name="money">
    <xsl:param name="v"/>
    <xsl:call-template name="number">
      <xsl:with-param name="v" select="$v"/>
      <xsl:with-param name="pattern">#.##0,00</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- Unit prices keep up to four decimals, so 0,0125 is not rounded away. -->
  <xsl:template name="price">
    <xsl:param name="v"/>
    <xsl:call-template name="number">
      <xsl:with-param name="v" select="$v"/>
      <xsl:with-param name="pattern">#.##0,00##</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="quantity">
    <xsl:param name="v"/>
    <xsl:call-template name="number">
      <xsl:with-param name="v" select="$v"/>
      <xsl:with-param name="pattern">#.##0,###</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="percent">
    <xsl:param name="v"/>
    <xsl:if test="normalize-space($v)">
      <xsl:call-template name="number">
        <xsl:with-param name="v" select="$v"/>
        <xsl:with-param name="pattern">#.##0,##</xsl:with-param>
      </xsl:call-template>
      <xsl:text> %</xsl:text>
    </xsl:if>
  </xsl:template>

  <xsl:template name="number">
    <xsl:param name="v"/>
    <xsl:param name="pattern"/>
    <xsl:choose>
      <xsl:when test="string(number($v)) = 'NaN'"><xsl:value-of select="normalize-space($v)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="format-number(number($v), $pattern, 'de')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- IBAN in groups of four, as printed on Austrian payment forms. -->
  <xsl:template name="iban">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test="contains($s, ' ') or string-length($s) &lt;= 4"><xsl:value-of select="$s"/></xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="substring($s, 1, 4)"/>
        <xsl:text> </xsl:text>
        <xsl:call-template name="iban"><xsl:with-param name="s" select="substring($s, 5)"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
