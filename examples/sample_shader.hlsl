#define ZEMRA_RECOMP
// Pixel shader of a lit scene pass, as written by the shader emitter.

#define texture emitterTexture
#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy

[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;
uint g_SpecConstants();

cbuffer EmitterPixelConstants : register(b0, space0)
{
    float2 g_PixelPosScale;
    float2 g_HalfPixelOffset;
    uint g_AlbedoDescriptorIndex;
    uint g_NormalDescriptorIndex;
    float g_AlphaThreshold;
    float g_Exposure;
    float4 g_TextureScales[16];
};

Texture2D<float4> g_AlbedoTexture : register(t0, space0);
Texture2D<float4> g_NormalTexture : register(t1, space0);
SamplerState g_LinearSampler : register(s0, space0);

uint2 getTexture2DDimensions(Texture2D<float4> texture)
{
    uint width, height;
    texture.GetDimensions(width, height);
    return uint2(width, height);
}

float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}

float4 main(float4 iPos : SV_Position, float4 iTexCoord0 : TEXCOORD0) : SV_Target0
{
    float2 albedoSize = getGuestTexture2DDimensions(g_AlbedoDescriptorIndex, g_AlbedoTexture);
    float2 albedoUV = (iPos.xy * g_PixelPosScale + g_HalfPixelOffset) / albedoSize;
    float4 albedo = g_AlbedoTexture.Sample(g_LinearSampler, albedoUV);

    float2 normalSize = getGuestTexture2DDimensions(g_NormalDescriptorIndex, g_NormalTexture);
    float2 normalUV = (iPos.xy * g_PixelPosScale + g_HalfPixelOffset) / normalSize;
    float3 normal = normalize(g_NormalTexture.Sample(g_LinearSampler, normalUV).xyz * 2.0 - 1.0);

    float light = saturate(dot(normal, normalize(float3(0.3, 0.8, 0.5))));
    float4 color = float4(albedo.rgb * (0.2 + 0.8 * light) * g_Exposure, albedo.a);

    if ((g_SpecConstants() & 1u) != 0u)
    {
        // Ordered dither on the guest pixel grid.
        uint2 guestPixel = uint2(iPos.xy * g_PixelPosScale);
        color.rgb += ((guestPixel.x ^ guestPixel.y) & 1u) * (1.0 / 255.0);
    }
    if ((g_SpecConstants() & 2u) != 0u && color.a < g_AlphaThreshold)
        discard;
    return color * iTexCoord0.w;
}
