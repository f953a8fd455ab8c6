#define ZEMRA_RECOMP
// Pixel shader of the bloom bright pass, as written by the shader emitter:
// a 2 x 2 box filter around the pixel, minus a threshold.

#define texture emitterTexture
#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy

[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;
uint g_SpecConstants();

cbuffer EmitterPixelConstants : register(b0, space0)
{
    float2 g_PixelPosScale;
    uint g_SceneDescriptorIndex;
    float g_Threshold;
    float4 g_TextureScales[16];
};

Texture2D<float4> g_SceneTexture : register(t0, space0);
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

float4 main(float4 iPos : SV_Position) : SV_Target0
{
    float2 texel = 1.0 / getGuestTexture2DDimensions(g_SceneDescriptorIndex, g_SceneTexture);
    float2 uv = (iPos.xy * g_PixelPosScale + 0.5) * texel;
    float4 sum = g_SceneTexture.SampleLevel(g_LinearSampler, uv, 0.0);
    sum += g_SceneTexture.SampleLevel(g_LinearSampler, uv - float2(texel.x, 0.0), 0.0);
    sum += g_SceneTexture.SampleLevel(g_LinearSampler, uv - float2(0.0, texel.y), 0.0);
    sum += g_SceneTexture.SampleLevel(g_LinearSampler, uv - texel, 0.0);
    float4 bright = max(sum * 0.25 - g_Threshold, 0.0);
    if ((g_SpecConstants() & 1u) != 0u)
        bright.a = 1.0;
    return bright;
}
